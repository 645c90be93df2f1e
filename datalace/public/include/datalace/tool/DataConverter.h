#pragma once

#include <datalace/DataType.h>

#include <cstddef>

namespace datalace
{

// Plain conversions of caller-owned sample buffers: no range mapping, no scaling.
class DataConverter
{
public:
    DataConverter() = delete;

    // Converts `count` elements of `srcType` into `count` elements of `dstType`, component by
    // component, as a static cast does (integers wrap, floating point truncates toward zero;
    // a floating-point value out of an integer type's range saturates). Both types numeric,
    // with the same dimension (one component at least) and interpretation. Works in place for equal component widths.
    // Throws Error, writing nothing, on any failure.
    static void convert(DataType srcType, const void* src, DataType dstType, void* dst, size_t count);

    // Writes the `count` components of src, each with its bytes reversed, to dst (which may be
    // src). Only the bit depth of `srcType` matters; `count` counts components, not elements.
    static void endianReverse(DataType srcType, const void* src, void* dst, size_t count);
};

} // namespace datalace
