#include <datalace/Matrix.h>

#include <datalace/Exception.h>

#include <Eigen/Dense>
#include <fmt/format.h>

#include <algorithm>
#include <sstream>
#include <utility>

namespace datalace
{

namespace
{

// The storage is column-major, as Eigen's default, so the elements map one to one.
template <typename T, size_t N>
using EigenMatrix = Eigen::Matrix<T, int(N), int(N)>;

template <typename T, size_t N>
Eigen::Map<EigenMatrix<T, N>> asEigen(T* data)
{
    return Eigen::Map<EigenMatrix<T, N>>(data);
}

template <typename T, size_t N>
Eigen::Map<const EigenMatrix<T, N>> asEigen(const T* data)
{
    return Eigen::Map<const EigenMatrix<T, N>>(data);
}

} // namespace

template <typename T, size_t N>
size_t Matrix<T, N>::storageIndex(size_t row, size_t col)
{
    if (row >= N || col >= N)
        throw InvalidArgument(fmt::format("Matrix element ({0}, {1}) is out of range", row, col));
    return row + col * N;
}

template <typename T, size_t N>
Matrix<T, N>::Matrix(const T* values, bool isRowMajor)
{
    std::copy(values, values + N * N, m_data.begin());
    if (isRowMajor)
        transposeInPlace();
}

template <typename T, size_t N>
Matrix<T, N>::Matrix(const T* values)
    : Matrix(values, true)
{
}

template <typename T, size_t N>
Matrix<T, N>::Matrix(std::initializer_list<T> init)
{
    if (init.size() != N * N)
        throw InvalidArgument(
            fmt::format("invalid initializer size of {0} instead of {1}", init.size(), N * N));
    std::copy(init.begin(), init.end(), m_data.begin());
    transposeInPlace();
}

template <typename T, size_t N>
Matrix<T, N> Matrix<T, N>::identity()
{
    Matrix result = uniform(T(0));
    for (size_t i = 0; i < N; ++i)
        result.m_data[i + i * N] = T(1);
    return result;
}

template <typename T, size_t N>
Matrix<T, N> Matrix<T, N>::uniform(T value)
{
    Matrix result;
    result.m_data.fill(value);
    return result;
}

template <typename T, size_t N>
T Matrix<T, N>::at(size_t row, size_t col) const
{
    return m_data[storageIndex(row, col)];
}

template <typename T, size_t N>
T Matrix<T, N>::operator()(size_t row, size_t col) const
{
    return at(row, col);
}

template <typename T, size_t N>
void Matrix<T, N>::setAt(size_t row, size_t col, T value)
{
    m_data[storageIndex(row, col)] = value;
}

template <typename T, size_t N>
bool Matrix<T, N>::operator==(const Matrix& other) const
{
    return std::equal(m_data.begin(), m_data.end(), other.m_data.begin());
}

template <typename T, size_t N>
bool Matrix<T, N>::operator!=(const Matrix& other) const
{
    return !(*this == other);
}

template <typename T, size_t N>
Matrix<T, N> Matrix<T, N>::transpose() const
{
    Matrix result(*this);
    result.transposeInPlace();
    return result;
}

template <typename T, size_t N>
void Matrix<T, N>::transposeInPlace()
{
    for (size_t i = 0; i < N; ++i)
        for (size_t j = i + 1; j < N; ++j)
            std::swap(m_data[i + j * N], m_data[j + i * N]);
}

template <typename T, size_t N>
Matrix<T, N> Matrix<T, N>::inverse() const
{
    Matrix result;
    asEigen<T, N>(result.data()) = asEigen<T, N>(data()).inverse();
    return result;
}

template <typename T, size_t N>
Matrix<T, N> Matrix<T, N>::operator-() const
{
    return *this * T(-1);
}

template <typename T, size_t N>
Matrix<T, N>& Matrix<T, N>::operator+=(const Matrix& m)
{
    for (size_t i = 0; i < N * N; ++i)
        m_data[i] += m.m_data[i];
    return *this;
}

template <typename T, size_t N>
Matrix<T, N>& Matrix<T, N>::operator-=(const Matrix& m)
{
    for (size_t i = 0; i < N * N; ++i)
        m_data[i] -= m.m_data[i];
    return *this;
}

template <typename T, size_t N>
Matrix<T, N> Matrix<T, N>::operator+(const Matrix& m) const
{
    Matrix result(*this);
    return result += m;
}

template <typename T, size_t N>
Matrix<T, N> Matrix<T, N>::operator-(const Matrix& m) const
{
    Matrix result(*this);
    return result -= m;
}

template <typename T, size_t N>
Matrix<T, N>& Matrix<T, N>::operator*=(T value)
{
    for (T& element : m_data)
        element *= value;
    return *this;
}

template <typename T, size_t N>
Matrix<T, N>& Matrix<T, N>::operator/=(T value)
{
    for (T& element : m_data)
        element /= value;
    return *this;
}

template <typename T, size_t N>
Matrix<T, N> Matrix<T, N>::operator*(T value) const
{
    Matrix result(*this);
    return result *= value;
}

template <typename T, size_t N>
Matrix<T, N> Matrix<T, N>::operator/(T value) const
{
    Matrix result(*this);
    return result /= value;
}

template <typename T, size_t N>
Vector<T, N> Matrix<T, N>::operator*(const Vector<T, N>& v) const
{
    Vector<T, N> result;
    Eigen::Map<Eigen::Matrix<T, int(N), 1>>(result.data()) =
        asEigen<T, N>(data()) * Eigen::Map<const Eigen::Matrix<T, int(N), 1>>(v.data());
    return result;
}

template <typename T, size_t N>
Matrix<T, N> Matrix<T, N>::operator*(const Matrix& m) const
{
    Matrix result;
    asEigen<T, N>(result.data()) = asEigen<T, N>(data()) * asEigen<T, N>(m.data());
    return result;
}

template <typename T, size_t N>
std::string Matrix<T, N>::toString() const
{
    std::ostringstream stream;
    for (size_t row = 0; row < N; ++row)
    {
        stream << "|";
        for (size_t col = 0; col < N; ++col)
            stream << static_cast<double>(m_data[row + col * N]) << "|";
        stream << std::endl;
    }
    return stream.str();
}

template class Matrix<float, 3>;
template class Matrix<double, 3>;
template class Matrix<float, 4>;
template class Matrix<double, 4>;

} // namespace datalace
