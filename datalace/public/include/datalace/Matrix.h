#pragma once

#include <datalace/Vector.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>

namespace datalace
{

// Square N×N matrix of float or double, N = 3 or 4, stored column-major: element (row, col)
// is m_data[row + col * N].
template <typename T, size_t N>
class Matrix
{
public:
    // Leaves the elements unset.
    Matrix() = default;
    // N·N values, row by row when `isRowMajor`, else in storage (column) order.
    Matrix(const T* values, bool isRowMajor);
    // N·N values row by row.
    explicit Matrix(const T* values);
    // N·N values row by row, as written on paper; another count throws InvalidArgument.
    Matrix(std::initializer_list<T> init);

    static Matrix identity();
    static Matrix uniform(T value);

    // Row and column must be below N, otherwise they throw InvalidArgument.
    T at(size_t row, size_t col) const;
    T operator()(size_t row, size_t col) const;
    void setAt(size_t row, size_t col, T value);

    T* data() { return m_data.data(); }
    const T* data() const { return m_data.data(); }

    bool operator==(const Matrix& other) const;
    bool operator!=(const Matrix& other) const;

    Matrix transpose() const;
    void transposeInPlace();
    // No singularity test: a singular matrix gives infinite and NaN elements.
    Matrix inverse() const;

    Matrix operator-() const;
    Matrix& operator+=(const Matrix& m);
    Matrix& operator-=(const Matrix& m);
    Matrix operator+(const Matrix& m) const;
    Matrix operator-(const Matrix& m) const;
    Matrix& operator*=(T value);
    Matrix& operator/=(T value);
    Matrix operator*(T value) const;
    Matrix operator/(T value) const;
    Vector<T, N> operator*(const Vector<T, N>& v) const;
    // this · m: applies m first to column vectors.
    Matrix operator*(const Matrix& m) const;

    // One line per row: "|1|0|0|\n".
    std::string toString() const;

private:
    static size_t storageIndex(size_t row, size_t col);

    std::array<T, N * N> m_data;
};

using Matrix3f = Matrix<float, 3>;
using Matrix3d = Matrix<double, 3>;
using Matrix4f = Matrix<float, 4>;
using Matrix4d = Matrix<double, 4>;

extern template class Matrix<float, 3>;
extern template class Matrix<double, 3>;
extern template class Matrix<float, 4>;
extern template class Matrix<double, 4>;

} // namespace datalace
