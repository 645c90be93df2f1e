// The single-precision sample mapping built for AVX2 (and without fused multiply-add); chosen
// at run time by the converters when the processor has AVX2.

#include <datalace/SinglePrecisionConversion.h>

namespace datalace::single
{

template <typename TypeIn, typename TypeOut>
void convertAVX2(const TypeIn* src, TypeOut* dst, std::ptrdiff_t count, float factor, float offset)
{
    convertSingleKernel(src, dst, count, factor, offset);
}

#define DATALACE_SINGLE_AVX2(TypeIn)                                                                                   \
    template void convertAVX2<TypeIn, uint8_t>(const TypeIn*, uint8_t*, std::ptrdiff_t, float, float);                 \
    template void convertAVX2<TypeIn, uint16_t>(const TypeIn*, uint16_t*, std::ptrdiff_t, float, float);               \
    template void convertAVX2<TypeIn, float>(const TypeIn*, float*, std::ptrdiff_t, float, float);
DATALACE_SINGLE_AVX2(uint8_t)
DATALACE_SINGLE_AVX2(int8_t)
DATALACE_SINGLE_AVX2(uint16_t)
DATALACE_SINGLE_AVX2(int16_t)
#undef DATALACE_SINGLE_AVX2

} // namespace datalace::single
