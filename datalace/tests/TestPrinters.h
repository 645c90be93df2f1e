#pragma once

// Readable failure output for the library's value types.

#include <datalace/Region.h>
#include <datalace/RegionX.h>
#include <datalace/Vector.h>
#include <datalace/VectorX.h>

#include <ostream>

namespace datalace
{

template <typename T>
void PrintTo(const VectorX<T>& v, std::ostream* os)
{
    *os << v.toString();
}

template <typename T, size_t N>
void PrintTo(const Vector<T, N>& v, std::ostream* os)
{
    *os << v.toString();
}

template <typename T>
void PrintTo(const RegionX<T>& r, std::ostream* os)
{
    *os << r.toString();
}

template <typename T, size_t N>
void PrintTo(const Region<T, N>& r, std::ostream* os)
{
    *os << r.toString();
}

} // namespace datalace
