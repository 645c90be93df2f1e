#pragma once
// Element-wise arithmetic on typed buffers and minimum/maximum of arrays or boxes.
// Results: 0 on success, -1 when the call cannot be done (mismatched or unsupported types,
// buffers too small); the reason is posted with SoDebugError::post.

#include <Quillon/SbBox3i32.h>
#include <Quillon/SbDataType.h>
#include <Quillon/SbVec3i32.h>

class SoBufferObject;
class SoCpuBufferObject;

class SoArithmetic
{
public:
  SoArithmetic() = default;
  virtual ~SoArithmetic();

  // R[i] = A[i] + B[i]; integer results wrap to the element width.
  virtual int add(SoBufferObject* a, SbDataType typeA, SoBufferObject* b, SbDataType typeB,
                  SoBufferObject* r, SbDataType typeR);
  // R[i] = A[i] * B[i]
  virtual int mult(SoBufferObject* a, SbDataType typeA, SoBufferObject* b, SbDataType typeB,
                   SoBufferObject* r, SbDataType typeR);
  // R[i] = A[i] * factor, through float and truncated toward zero for integer elements.
  virtual int scale(SoBufferObject* a, SbDataType typeA, SoBufferObject* r, SbDataType typeR, float factor);
  // R[i] = A[i] + offset, through float and truncated toward zero for integer elements.
  virtual int shift(SoBufferObject* a, SbDataType typeA, SoBufferObject* r, SbDataType typeR, float offset);
  // R[i] = A[i] * factor + B[i], the product rounded before the sum.
  virtual int madd(SoBufferObject* a, SbDataType typeA, SoBufferObject* b, SbDataType typeB,
                   SoBufferObject* r, SbDataType typeR, float factor);

  // Minimum and maximum of the whole buffer or of the box [min, max) of an x-fastest array.
  // When no element counts, min comes back larger than max (the type's start values);
  // an unsupported type leaves both untouched. The box is clamped to the array and buffer.
  virtual void computeMinMax(SoBufferObject* buffer, SbDataType type, double& min, double& max);
  virtual void computeMinMax(SoBufferObject* buffer, SbDataType type, const SbVec3i32& arrayDim,
                             const SbBox3i32& box, double& min, double& max);
  // The same, leaving out elements equal to 'undefinedValue' converted to the element type.
  virtual void computeMinMaxWithUndefinedValue(SoBufferObject* buffer, SbDataType type, double undefinedValue,
                                               double& min, double& max);
  virtual void computeMinMaxWithUndefinedValue(SoBufferObject* buffer, SbDataType type,
                                               const SbVec3i32& arrayDim, const SbBox3i32& box,
                                               double undefinedValue, double& min, double& max);

  // CPU buffer forms, which do the work.
  int add(SoCpuBufferObject* a, SbDataType typeA, SoCpuBufferObject* b, SbDataType typeB,
          SoCpuBufferObject* r, SbDataType typeR);
  int mult(SoCpuBufferObject* a, SbDataType typeA, SoCpuBufferObject* b, SbDataType typeB,
           SoCpuBufferObject* r, SbDataType typeR);
  int scale(SoCpuBufferObject* a, SbDataType typeA, SoCpuBufferObject* r, SbDataType typeR, float factor);
  int shift(SoCpuBufferObject* a, SbDataType typeA, SoCpuBufferObject* r, SbDataType typeR, float offset);
  int madd(SoCpuBufferObject* a, SbDataType typeA, SoCpuBufferObject* b, SbDataType typeB,
           SoCpuBufferObject* r, SbDataType typeR, float factor);
  void computeMinMax(SoCpuBufferObject* buffer, SbDataType type, const SbVec3i32& arrayDim,
                     const SbBox3i32& box, double& min, double& max);
  void computeMinMaxWithUndefinedValue(SoCpuBufferObject* buffer, SbDataType type, const SbVec3i32& arrayDim,
                                       const SbBox3i32& box, double undefinedValue, double& min, double& max);

  static void initClass() {}
  static void exitClass() {}
};
