#include <datalace/tool/DataConverter.h>

#include <datalace/ComponentType.h>
#include <datalace/Exception.h>

#include <boost/endian/conversion.hpp>

#include <cstdint>
#include <cstring>

namespace datalace
{

namespace
{

// Components are moved through memcpy: the buffers carry no alignment guarantee and may be
// the same memory seen as two types.
template <typename S, typename D>
void _convert(const S* src, D* dst, size_t count)
{
    const unsigned char* in = reinterpret_cast<const unsigned char*>(src);
    unsigned char* out = reinterpret_cast<unsigned char*>(dst);
    for (size_t i = 0; i < count; ++i)
    {
        S value;
        std::memcpy(&value, in + i * sizeof(S), sizeof(S));
        const D converted = castComponent<D>(value);
        std::memcpy(out + i * sizeof(D), &converted, sizeof(D));
    }
}

template <typename T>
void _endianessReverse(const T* src, void* dst, size_t count)
{
    const unsigned char* in = reinterpret_cast<const unsigned char*>(src);
    unsigned char* out = static_cast<unsigned char*>(dst);
    for (size_t i = 0; i < count; ++i)
    {
        T value;
        std::memcpy(&value, in + i * sizeof(T), sizeof(T));
        boost::endian::endian_reverse_inplace(value);
        std::memcpy(out + i * sizeof(T), &value, sizeof(T));
    }
}

} // namespace

void DataConverter::convert(DataType srcType, const void* src, DataType dstType, void* dst, size_t count)
{
    if (src == nullptr || dst == nullptr || count == 0)
        throw Error("invalid buffer");
    // An element without components is one byte (byteCount) that holds no component: read as
    // one, it would take more bytes than the element has.
    if (!srcType.isNumeric() || !dstType.isNumeric() || srcType.elementCount() == 0 || dstType.elementCount() == 0)
        throw Error("unsupported types");
    if (!srcType.isConvertibleTo(dstType))
        throw Error("Incompatible types");
    if (srcType.elementCount() > 1)
    {
        count *= srcType.elementCount();
        srcType = DataType::extractScalarType(srcType);
        dstType = DataType::extractScalarType(dstType);
    }

    // Both component types are resolved before the first component is written.
    const bool handled = visitComponentType(srcType, [&](auto srcTag) {
        using S = typename decltype(srcTag)::type;
        const bool dstHandled = visitComponentType(dstType, [&](auto dstTag) {
            using D = typename decltype(dstTag)::type;
            _convert(static_cast<const S*>(src), static_cast<D*>(dst), count);
        });
        if (!dstHandled)
            throw Error("unsupported bit depth");
    });
    if (!handled)
        throw Error("unsupported bit depth");
}

void DataConverter::endianReverse(DataType srcType, const void* src, void* dst, size_t count)
{
    if (src == nullptr || dst == nullptr || count == 0)
        throw Error("invalid buffer");
    switch (srcType.bitDepth())
    {
    case 8: throw Error("Converter is useless for 8-bit-values");
    case 16: _endianessReverse(static_cast<const uint16_t*>(src), dst, count); break;
    case 32: _endianessReverse(static_cast<const uint32_t*>(src), dst, count); break;
    case 64: _endianessReverse(static_cast<const uint64_t*>(src), dst, count); break;
    default: throw Error("unsupported bit depth");
    }
}

} // namespace datalace
