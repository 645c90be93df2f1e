#pragma once

#include <datalace/DataType.h>
#include <datalace/Vector.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace datalace
{

// Converts an array of samples from one storage type into another, in one call.
class SampleConverter
{
public:
    virtual ~SampleConverter() = 0;

    // `nbElt` counts scalar samples. The buffers may be the same address only when both
    // sample types have the same width; otherwise they must not overlap.
    virtual void convert(const uint8_t* buffIn, uint8_t* buffOut, size_t nbElt) = 0;
};

// Maps the straight line through (rangeIn[0], rangeOut[0]) and (rangeIn[1], rangeOut[1]) from
// samples of TypeIn onto samples of TypeOut. Integer destinations are rounded to nearest
// (ties to even) and keep the low bits of the result: nothing is clamped.
// Immutable, so one converter may serve several threads at once.
template <typename TypeIn, typename TypeOut>
class SampleTypeConverter : public SampleConverter
{
public:
    // Throws InvalidArgument when the input range has equal bounds.
    SampleTypeConverter(Vector2d dataRangeIn, Vector2d dataRangeOut);
    ~SampleTypeConverter() override;

    // Throws Error, before writing anything, when either range has equal bounds.
    // More than 10000 samples are converted by an OpenMP parallel loop.
    void convert(const uint8_t* buffIn, uint8_t* buffOut, size_t nbElt) override;

    // Whether conversions run in single precision (proven to give the same results).
    bool usesSinglePrecision() const { return m_singlePrecision; }

private:
    Vector2d m_dataRangeIn;
    Vector2d m_dataRangeOut;
    // Set at construction when the single-precision kernel gives the double-precision results
    // for every possible source value (sources of at most 16 bits only).
    bool m_singlePrecision = false;
    float m_factorSingle = 0.0f;
    float m_offsetSingle = 0.0f;
};

// The converter between two scalar numeric types; a null pointer when either type is not one
// of the ten scalar numeric types. Signed destinations share the unsigned converter of their
// width. Throws what the converter's constructor throws.
std::shared_ptr<SampleConverter> createSampleTypeConverterFactory(DataType pDataTypeIn,
                                                                  Vector2d dataRangeIn,
                                                                  DataType pDataTypeOut,
                                                                  Vector2d dataRangeOut);

} // namespace datalace
