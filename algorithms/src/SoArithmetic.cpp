// Element-wise buffer arithmetic and min/max of arrays and boxes.

#include <Quillon/algorithms/SoArithmetic.h>

#include "BufferAccess.h"
#include "DataTypes.h"
#include "ParallelLoop.h"

#include <Quillon/SoDebugError.h>

#include <algorithm>
#include <limits>

using namespace qln::algorithms;

namespace {

enum class Operation
{
  Add,
  Mult,
  Scale,
  Shift,
  Madd
};

bool hasSecondOperand(Operation op)
{
  return op == Operation::Add || op == Operation::Mult || op == Operation::Madd;
}

// Integers pass through float for the operations with a float constant; an unsigned 32-bit
// element goes through a 64-bit integer so it stays non-negative.
template <typename T> float toFloat(T value)
{
  if constexpr (std::is_same_v<T, uint32_t>)
    return static_cast<float>(static_cast<int64_t>(value));
  else
    return static_cast<float>(value);
}

template <typename T> T compute(Operation op, T a, T b, float constant)
{
  if constexpr (std::is_floating_point_v<T>)
  {
    switch (op)
    {
    case Operation::Add: return a + b;
    case Operation::Mult: return a * b;
    case Operation::Scale: return a * static_cast<T>(constant);
    case Operation::Shift: return a + static_cast<T>(constant);
    case Operation::Madd:
    {
      const T product = a * static_cast<T>(constant); // rounded before the sum
      return product + b;
    }
    }
    return T(0);
  }
  else
  {
    // Sums and products keep the low bits of the element width; modular arithmetic on
    // 64-bit unsigned values gives them without signed overflow.
    switch (op)
    {
    case Operation::Add: return static_cast<T>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
    case Operation::Mult: return static_cast<T>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
    case Operation::Scale: return toElement<T>(toFloat(a) * constant);
    case Operation::Shift: return toElement<T>(toFloat(a) + constant);
    case Operation::Madd:
    {
      const float product = toFloat(a) * constant;
      return toElement<T>(product + toFloat(b));
    }
    }
    return T(0);
  }
}

int runOperation(const char* source, Operation op, SoCpuBufferObject* a, SbDataType typeA, SoCpuBufferObject* b,
                 SbDataType typeB, SoCpuBufferObject* r, SbDataType typeR, float constant)
{
  const bool binary = hasSecondOperand(op);
  if (typeA != typeR || (binary && typeB != typeR))
  {
    SoDebugError::post(source, "Inputs types are invalid");
    return -1;
  }
  if (!isElementType(typeR))
  {
    SoDebugError::post(source, "Unsupported data type %d", static_cast<int>(typeR.getType()));
    return -1;
  }
  if (!a || !r || (binary && !b))
  {
    SoDebugError::post(source, "null buffer");
    return -1;
  }
  const uint64_t size = elementSize(typeR);
  const uint64_t n = sizeOf(a) / size;
  if (sizeOf(r) < n * size || (binary && sizeOf(b) < n * size))
  {
    SoDebugError::post(source, "buffers hold fewer than the %llu elements of the first operand",
                       static_cast<unsigned long long>(n));
    return -1;
  }
  if (n == 0)
    return 0;

  const SoBufferObject::AccessMode inputMode = binary ? SoBufferObject::READ_WRITE : SoBufferObject::READ_ONLY;
  const SoBufferObject::AccessMode outputMode = binary ? SoBufferObject::READ_WRITE : SoBufferObject::SET;
  ScopedMapping mapA(a, inputMode);
  ScopedMapping mapB(binary ? b : nullptr, inputMode);
  ScopedMapping mapR(r, outputMode);
  if (!mapA.valid() || !mapR.valid() || (binary && !mapB.valid()))
  {
    SoDebugError::post(source, "cannot map the buffers");
    return -1;
  }
  dispatchElementType(typeR, [&](auto tag) {
    using T = typename decltype(tag)::type;
    const T* in = mapA.as<const T>();
    const T* second = mapB.as<const T>();
    T* out = mapR.as<T>();
    parallelFor(n, [&](uint64_t i) { out[i] = compute<T>(op, in[i], second ? second[i] : T(0), constant); });
  });
  mapA.release();
  mapB.release();
  mapR.release();
  return 0;
}

// The call of a CPU form on local CPU views of any buffers.
template <typename Call> int onCpuViews(SoBufferObject* a, SoBufferObject* b, SoBufferObject* r, Call&& call)
{
  CpuView viewA(a, SoBufferObject::READ_WRITE);
  CpuView viewB(b, SoBufferObject::READ_WRITE);
  CpuView viewR(r, SoBufferObject::READ_WRITE);
  return call(viewA.cpu(), viewB.cpu(), viewR.cpu());
}

// ----------------------------------------------------------------------------------------------
// Min/max

// Start values, which are also the results when no element counts.
template <typename T> T startMin()
{
  return std::numeric_limits<T>::max();
}
template <typename T> T startMax()
{
  return std::is_floating_point_v<T> ? -std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// An x-fastest array of 'count' elements with rows of d0 and layers of d0 * d1 elements.
struct ArrayBox
{
  int64_t d0, d1, d2;
  int64_t x0, y0, z0, x1, y1, z1;
};

// Clamps the box to the array dimension (the upper corner is exclusive).
ArrayBox clampBox(const SbVec3i32& dim, const SbBox3i32& box)
{
  const SbVec3i32& lo = box.getMin();
  const SbVec3i32& hi = box.getMax();
  ArrayBox b{};
  b.d0 = std::max(0, dim[0]);
  b.d1 = std::max(0, dim[1]);
  b.d2 = std::max(0, dim[2]);
  b.x0 = std::max<int64_t>(lo[0], 0);
  b.y0 = std::max<int64_t>(lo[1], 0);
  b.z0 = std::max<int64_t>(lo[2], 0);
  b.x1 = std::min<int64_t>(hi[0], b.d0);
  b.y1 = std::min<int64_t>(hi[1], b.d1);
  b.z1 = std::min<int64_t>(hi[2], b.d2);
  return b;
}

// Scans the box, also never reading past 'count' elements of the buffer.
template <typename T>
void scanBox(const T* data, uint64_t count, const ArrayBox& b, bool skipUndefined, T undefined, double& min,
             double& max)
{
  T lo = startMin<T>();
  T hi = startMax<T>();
  // Row starts grow with y and z, so the scan stops at the first one past the data; one that
  // does not fit 64 bits is past it too.
  const auto rowStartOf = [&](int64_t y, int64_t z, uint64_t& start) {
    uint64_t rows;
    return !__builtin_mul_overflow(static_cast<uint64_t>(b.d1), static_cast<uint64_t>(z), &rows) &&
           !__builtin_add_overflow(rows, static_cast<uint64_t>(y), &rows) &&
           !__builtin_mul_overflow(rows, static_cast<uint64_t>(b.d0), &start) && start < count;
  };
  for (int64_t z = b.z0; z < b.z1; ++z)
    for (int64_t y = b.y0; y < b.y1; ++y)
    {
      uint64_t rowStart;
      if (!rowStartOf(y, z, rowStart))
      {
        if (y == b.y0)
          z = b.z1;
        break;
      }
      const int64_t xEnd = std::min<int64_t>(b.x1, static_cast<int64_t>(count - rowStart));
      const T* row = data + rowStart;
      for (int64_t x = b.x0; x < xEnd; ++x)
      {
        const T v = row[x];
        if (skipUndefined && v == undefined)
          continue;
        if (v < lo)
          lo = v;
        if (v > hi)
          hi = v;
      }
    }
  min = static_cast<double>(lo);
  max = static_cast<double>(hi);
}

void minMaxOfBox(SoCpuBufferObject* buffer, SbDataType type, const ArrayBox& box, bool skipUndefined,
                 double undefinedValue, double& min, double& max)
{
  if (!buffer || !isElementType(type))
    return;
  // An empty buffer has no address to map but a well-defined answer: no element counted.
  const uint64_t count = sizeOf(buffer) / elementSize(type);
  ScopedMapping mapping(count != 0 ? buffer : nullptr, SoBufferObject::READ_ONLY);
  if (count != 0 && !mapping.valid())
    return;
  dispatchElementType(type, [&](auto tag) {
    using T = typename decltype(tag)::type;
    scanBox<T>(mapping.as<const T>(), count, box, skipUndefined, toElement<T>(undefinedValue), min, max);
  });
}

// The whole buffer as a box of (n, 1, 1); false when n does not fit a box dimension.
bool wholeBufferBox(SoBufferObject* buffer, SbDataType type, SbVec3i32& dim, SbBox3i32& box)
{
  const uint64_t n = sizeOf(buffer) / elementSize(type);
  if (n > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    return false;
  const int32_t count = static_cast<int32_t>(n);
  dim.setValue(count, 1, 1);
  box.setBounds(SbVec3i32(0, 0, 0), SbVec3i32(count, 1, 1));
  return true;
}

// Flat scan of a buffer too large for a box dimension.
void minMaxOfLargeBuffer(SoBufferObject* buffer, SbDataType type, bool skipUndefined, double undefinedValue,
                         double& min, double& max)
{
  CpuView view(buffer, SoBufferObject::READ_ONLY);
  const uint64_t n = sizeOf(buffer) / elementSize(type);
  const ArrayBox flat{static_cast<int64_t>(n), 1, 1, 0, 0, 0, static_cast<int64_t>(n), 1, 1};
  minMaxOfBox(view.cpu(), type, flat, skipUndefined, undefinedValue, min, max);
}

} // namespace

SoArithmetic::~SoArithmetic() = default;

int SoArithmetic::add(SoCpuBufferObject* a, SbDataType typeA, SoCpuBufferObject* b, SbDataType typeB,
                      SoCpuBufferObject* r, SbDataType typeR)
{
  return runOperation("SoArithmetic::Add", Operation::Add, a, typeA, b, typeB, r, typeR, 0.0f);
}

int SoArithmetic::mult(SoCpuBufferObject* a, SbDataType typeA, SoCpuBufferObject* b, SbDataType typeB,
                       SoCpuBufferObject* r, SbDataType typeR)
{
  return runOperation("SoArithmetic::Mult", Operation::Mult, a, typeA, b, typeB, r, typeR, 0.0f);
}

int SoArithmetic::scale(SoCpuBufferObject* a, SbDataType typeA, SoCpuBufferObject* r, SbDataType typeR, float factor)
{
  return runOperation("SoArithmetic::Scale", Operation::Scale, a, typeA, nullptr, typeA, r, typeR, factor);
}

int SoArithmetic::shift(SoCpuBufferObject* a, SbDataType typeA, SoCpuBufferObject* r, SbDataType typeR, float offset)
{
  return runOperation("SoArithmetic::Shift", Operation::Shift, a, typeA, nullptr, typeA, r, typeR, offset);
}

int SoArithmetic::madd(SoCpuBufferObject* a, SbDataType typeA, SoCpuBufferObject* b, SbDataType typeB,
                       SoCpuBufferObject* r, SbDataType typeR, float factor)
{
  return runOperation("SoArithmetic::Mad", Operation::Madd, a, typeA, b, typeB, r, typeR, factor);
}

int SoArithmetic::add(SoBufferObject* a, SbDataType typeA, SoBufferObject* b, SbDataType typeB, SoBufferObject* r,
                      SbDataType typeR)
{
  return onCpuViews(a, b, r, [&](SoCpuBufferObject* ca, SoCpuBufferObject* cb, SoCpuBufferObject* cr) {
    return add(ca, typeA, cb, typeB, cr, typeR);
  });
}

int SoArithmetic::mult(SoBufferObject* a, SbDataType typeA, SoBufferObject* b, SbDataType typeB, SoBufferObject* r,
                       SbDataType typeR)
{
  return onCpuViews(a, b, r, [&](SoCpuBufferObject* ca, SoCpuBufferObject* cb, SoCpuBufferObject* cr) {
    return mult(ca, typeA, cb, typeB, cr, typeR);
  });
}

int SoArithmetic::scale(SoBufferObject* a, SbDataType typeA, SoBufferObject* r, SbDataType typeR, float factor)
{
  return onCpuViews(a, nullptr, r, [&](SoCpuBufferObject* ca, SoCpuBufferObject*, SoCpuBufferObject* cr) {
    return scale(ca, typeA, cr, typeR, factor);
  });
}

int SoArithmetic::shift(SoBufferObject* a, SbDataType typeA, SoBufferObject* r, SbDataType typeR, float offset)
{
  return onCpuViews(a, nullptr, r, [&](SoCpuBufferObject* ca, SoCpuBufferObject*, SoCpuBufferObject* cr) {
    return shift(ca, typeA, cr, typeR, offset);
  });
}

int SoArithmetic::madd(SoBufferObject* a, SbDataType typeA, SoBufferObject* b, SbDataType typeB, SoBufferObject* r,
                       SbDataType typeR, float factor)
{
  return onCpuViews(a, b, r, [&](SoCpuBufferObject* ca, SoCpuBufferObject* cb, SoCpuBufferObject* cr) {
    return madd(ca, typeA, cb, typeB, cr, typeR, factor);
  });
}

void SoArithmetic::computeMinMax(SoCpuBufferObject* buffer, SbDataType type, const SbVec3i32& arrayDim,
                                 const SbBox3i32& box, double& min, double& max)
{
  minMaxOfBox(buffer, type, clampBox(arrayDim, box), false, 0.0, min, max);
}

void SoArithmetic::computeMinMaxWithUndefinedValue(SoCpuBufferObject* buffer, SbDataType type,
                                                   const SbVec3i32& arrayDim, const SbBox3i32& box,
                                                   double undefinedValue, double& min, double& max)
{
  minMaxOfBox(buffer, type, clampBox(arrayDim, box), true, undefinedValue, min, max);
}

void SoArithmetic::computeMinMax(SoBufferObject* buffer, SbDataType type, const SbVec3i32& arrayDim,
                                 const SbBox3i32& box, double& min, double& max)
{
  CpuView view(buffer, SoBufferObject::READ_ONLY);
  computeMinMax(view.cpu(), type, arrayDim, box, min, max);
}

void SoArithmetic::computeMinMaxWithUndefinedValue(SoBufferObject* buffer, SbDataType type,
                                                   const SbVec3i32& arrayDim, const SbBox3i32& box,
                                                   double undefinedValue, double& min, double& max)
{
  CpuView view(buffer, SoBufferObject::READ_ONLY);
  computeMinMaxWithUndefinedValue(view.cpu(), type, arrayDim, box, undefinedValue, min, max);
}

void SoArithmetic::computeMinMax(SoBufferObject* buffer, SbDataType type, double& min, double& max)
{
  if (!buffer || !isElementType(type))
    return;
  SbVec3i32 dim;
  SbBox3i32 box;
  if (wholeBufferBox(buffer, type, dim, box))
    computeMinMax(buffer, type, dim, box, min, max); // through the virtual table
  else
    minMaxOfLargeBuffer(buffer, type, false, 0.0, min, max);
}

void SoArithmetic::computeMinMaxWithUndefinedValue(SoBufferObject* buffer, SbDataType type, double undefinedValue,
                                                   double& min, double& max)
{
  if (!buffer || !isElementType(type))
    return;
  SbVec3i32 dim;
  SbBox3i32 box;
  if (wholeBufferBox(buffer, type, dim, box))
    computeMinMaxWithUndefinedValue(buffer, type, dim, box, undefinedValue, min, max);
  else
    minMaxOfLargeBuffer(buffer, type, true, undefinedValue, min, max);
}
