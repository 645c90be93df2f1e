// Tile copies for the large-data library: boxes, bit-set boxes, single-value fills, planes
// and page slices. Every run is checked against the tile and output buffers before it is copied.

#include <Quillon/algorithms/SoJZTAlgorithms.h>

#include <Quillon/algorithms/SoDataExtract.h>

#include "BufferAccess.h"
#include "DataTypes.h"

#include <Quillon/SoDeviceContext.h>

#include <algorithm>
#include <cstring>
#include <typeinfo>

using namespace qln::algorithms;

SoDataExtract* SoJZTAlgorithms::s_dataExtractAlgorithms = nullptr;

namespace {

// The slice buffer that getDataOneSlice hands out (one reference held).
SoBufferObject* s_sliceBuffer = nullptr;

// One run of a tile row that falls inside the box: 'count' voxels starting at tile element
// 'tileIndex' and output element 'outputIndex'.
struct Run
{
  int64_t tileIndex;
  int64_t outputIndex;
  int64_t count;
};

// Calls f(run) for each tile row (y, z) inside the box whose x run lies in the tile and whose
// output run lies in a row of the output array (runs that would wrap are left out).
template <typename F>
void forEachRun(const SbVec3i32& tileDim, const SbVec3i32& origin, const SbVec3i32& outputDim,
                const SbVec3i32& boxMin, const SbVec3i32& boxMax, F&& f)
{
  const int64_t dx = tileDim[0], dy = tileDim[1], dz = tileDim[2];
  const int64_t ox = outputDim[0], oy = outputDim[1];
  const int64_t xs = std::max<int64_t>(origin[0], boxMin[0]);
  const int64_t xe = std::min<int64_t>(int64_t(origin[0]) + dx - 1, boxMax[0]);
  if (xe < xs || dx <= 0 || dy <= 0 || dz <= 0)
    return;
  if (xe - boxMin[0] >= ox) // the run would spill into the next output row
    return;
  for (int64_t z = 0; z < dz; ++z)
  {
    const int64_t gz = origin[2] + z;
    if (gz < boxMin[2] || gz > boxMax[2])
      continue;
    for (int64_t y = 0; y < dy; ++y)
    {
      const int64_t gy = origin[1] + y;
      if (gy < boxMin[1] || gy > boxMax[1] || gy - boxMin[1] >= oy)
        continue;
      f(Run{xs - origin[0] + dx * (y + dy * z), (xs - boxMin[0]) + ox * ((gy - boxMin[1]) + oy * (gz - boxMin[2])),
            xe - xs + 1});
    }
  }
}

// Whether elements [index, index + count) of 'size' bytes lie in a buffer of 'bytes' bytes.
bool fits(int64_t index, int64_t count, int64_t size, uint64_t bytes)
{
  return index >= 0 && count >= 0 && static_cast<uint64_t>((index + count) * size) <= bytes;
}

// The tile read, the output written, both as CPU buffers.
template <typename Call>
void onTileViews(SoBufferObject* tile, SoBufferObject* output, Call&& call)
{
  CpuView out(output, SoBufferObject::READ_WRITE);
  CpuView in(tile, SoBufferObject::READ_ONLY);
  call(in.cpu(), out.cpu());
  in.release();
  out.release();
}

} // namespace

SoJZTAlgorithms::~SoJZTAlgorithms() = default;

void SoJZTAlgorithms::initClass()
{
  if (!s_dataExtractAlgorithms)
    s_dataExtractAlgorithms = new SoDataExtract;
}

void SoJZTAlgorithms::exitClass()
{
  delete s_dataExtractAlgorithms;
  s_dataExtractAlgorithms = nullptr;
}

// ----------------------------------------------------------------------------------------------
// Box

void SoJZTAlgorithms::extractData(SoCpuBufferObject* tile, const SbVec3i32& tileDim, const SbVec3i32& tileOrigin,
                                  int dataSize, SoCpuBufferObject* output, const SbVec3i32& outputDim,
                                  const SbVec3i32& boxMin, const SbVec3i32& boxMax) const
{
  if (!tile || !output || dataSize <= 0)
    return;
  const uint64_t tileBytes = sizeOf(tile);
  const uint64_t outputBytes = sizeOf(output);
  forEachRun(tileDim, tileOrigin, outputDim, boxMin, boxMax, [&](const Run& run) {
    if (fits(run.tileIndex, run.count, dataSize, tileBytes) && fits(run.outputIndex, run.count, dataSize, outputBytes))
      output->memcpy(tile, static_cast<size_t>(run.outputIndex * dataSize), static_cast<size_t>(run.tileIndex * dataSize),
                     static_cast<size_t>(run.count * dataSize));
  });
}

void SoJZTAlgorithms::extractData(SoBufferObject* tile, const SbVec3i32& tileDim, const SbVec3i32& tileOrigin,
                                  int dataSize, SoBufferObject* output, const SbVec3i32& outputDim,
                                  const SbVec3i32& boxMin, const SbVec3i32& boxMax) const
{
  onTileViews(tile, output, [&](SoCpuBufferObject* in, SoCpuBufferObject* out) {
    extractData(in, tileDim, tileOrigin, dataSize, out, outputDim, boxMin, boxMax);
  });
}

// ----------------------------------------------------------------------------------------------
// Bit-set box

void SoJZTAlgorithms::extractDataFromBitSet(unsigned char* bits, const SbVec3i32& tileDim,
                                            const SbVec3i32& tileOrigin, SoCpuBufferObject* output,
                                            const SbVec3i32& outputDim, const SbVec3i32& boxMin,
                                            const SbVec3i32& boxMax) const
{
  if (!bits || !output)
    return;
  const uint64_t outputBytes = sizeOf(output);
  ScopedMapping out(output, SoBufferObject::READ_WRITE);
  uint8_t* bytes = out.as<uint8_t>();
  if (!bytes)
    return;
  forEachRun(tileDim, tileOrigin, outputDim, boxMin, boxMax, [&](const Run& run) {
    if (!fits(run.outputIndex, run.count, 1, outputBytes))
      return;
    for (int64_t k = 0; k < run.count; ++k)
    {
      const int64_t i = run.tileIndex + k;
      bytes[run.outputIndex + k] = static_cast<uint8_t>((bits[i / 8] >> (7 - i % 8)) & 1);
    }
  });
}

void SoJZTAlgorithms::extractDataFromBitSet(unsigned char* bits, const SbVec3i32& tileDim,
                                            const SbVec3i32& tileOrigin, SoBufferObject* output,
                                            const SbVec3i32& outputDim, const SbVec3i32& boxMin,
                                            const SbVec3i32& boxMax) const
{
  onTileViews(nullptr, output, [&](SoCpuBufferObject*, SoCpuBufferObject* out) {
    extractDataFromBitSet(bits, tileDim, tileOrigin, out, outputDim, boxMin, boxMax);
  });
}

// ----------------------------------------------------------------------------------------------
// Single value

void SoJZTAlgorithms::extractData(const double& value, const SbDataType& type, const SbVec3i32& tileDim,
                                  const SbVec3i32& tileOrigin, SoBufferObject* output, const SbVec3i32& outputDim,
                                  const SbVec3i32& boxMin, const SbVec3i32& boxMax) const
{
  if (!output || !isElementType(type))
    return;
  CpuView view(output, SoBufferObject::READ_WRITE);
  const uint64_t outputBytes = sizeOf(view.cpu());
  ScopedMapping out(view.cpu(), SoBufferObject::READ_WRITE);
  if (!out.valid())
    return;
  dispatchElementType(type, [&](auto tag) {
    using T = typename decltype(tag)::type;
    const T fill = toElement<T>(value);
    T* data = out.as<T>();
    forEachRun(tileDim, tileOrigin, outputDim, boxMin, boxMax, [&](const Run& run) {
      if (fits(run.outputIndex, run.count, sizeof(T), outputBytes))
        std::fill(data + run.outputIndex, data + run.outputIndex + run.count, fill);
    });
  });
}

// ----------------------------------------------------------------------------------------------
// Plane

void SoJZTAlgorithms::extractData(SoCpuBufferObject* tile, SbVec3i32& tileDim, const SbVec3i32& tileOrigin,
                                  int dataSize, int axis, const SbPlane& plane, SoCpuBufferObject* output,
                                  const SbVec2i32& outputDim, const SbVec2i32& outMin, const SbVec2i32& outMax) const
{
  if (!tile || !output || axis < 0 || axis > 2 || !(dataSize == 1 || dataSize == 2 || dataSize == 4 || dataSize == 8))
    return;
  const SbVec3f& n = plane.getNormal();
  const float d = plane.getDistanceFromOrigin();
  if (n[axis] == 0.0f) // the plane never crosses a column along the axis
    return;
  const int a1 = (axis + 1) % 3;
  const int a2 = (axis + 2) % 3;
  const int64_t dim[3] = {tileDim[0], tileDim[1], tileDim[2]};
  if (dim[0] <= 0 || dim[1] <= 0 || dim[2] <= 0)
    return;
  const int64_t outWidth = outputDim[0];
  const int64_t outHeight = outputDim[1];
  const uint64_t tileBytes = sizeOf(tile);
  const uint64_t outputBytes = sizeOf(output);

  ScopedMapping in(tile, SoBufferObject::READ_ONLY);
  ScopedMapping out(output, SoBufferObject::READ_WRITE);
  const uint8_t* src = in.as<const uint8_t>();
  uint8_t* dst = out.as<uint8_t>();
  if (!src || !dst)
    return;
  for (int64_t j = 0; j < dim[a2]; ++j)
  {
    const int64_t g2 = tileOrigin[a2] + j;
    if (g2 < outMin[1] || g2 > outMax[1] || g2 - outMin[1] >= outHeight)
      continue;
    for (int64_t l = 0; l < dim[a1]; ++l)
    {
      const int64_t g1 = tileOrigin[a1] + l;
      if (g1 < outMin[0] || g1 > outMax[0] || g1 - outMin[0] >= outWidth)
        continue;
      float t = d - static_cast<float>(g1) * n[a1];
      t = t - static_cast<float>(g2) * n[a2];
      t = t / n[axis];
      if (!(t > -2147483648.0f && t < 2147483648.0f))
        continue;
      const int64_t c = static_cast<int64_t>(static_cast<int32_t>(t)) - tileOrigin[axis];
      if (c < 0 || c >= dim[axis])
        continue;
      int64_t p[3];
      p[axis] = c;
      p[a1] = l;
      p[a2] = j;
      const int64_t tileIndex = p[0] + dim[0] * (p[1] + dim[1] * p[2]);
      const int64_t outputIndex = (g2 - outMin[1]) * outWidth + (g1 - outMin[0]);
      if (fits(tileIndex, 1, dataSize, tileBytes) && fits(outputIndex, 1, dataSize, outputBytes))
        std::memcpy(dst + outputIndex * dataSize, src + tileIndex * dataSize, static_cast<size_t>(dataSize));
    }
  }
  in.release();
  out.release();
}

void SoJZTAlgorithms::extractData(SoBufferObject* tile, SbVec3i32& tileDim, const SbVec3i32& tileOrigin,
                                  int dataSize, int axis, const SbPlane& plane, SoBufferObject* output,
                                  const SbVec2i32& outputDim, const SbVec2i32& outMin, const SbVec2i32& outMax) const
{
  onTileViews(tile, output, [&](SoCpuBufferObject* in, SoCpuBufferObject* out) {
    extractData(in, tileDim, tileOrigin, dataSize, axis, plane, out, outputDim, outMin, outMax);
  });
}

// ----------------------------------------------------------------------------------------------
// Page slice

namespace {

void bindContext(SoDeviceContext* context)
{
  if (context)
    context->bind();
}

void unbindContext(SoDeviceContext* context)
{
  if (context)
    context->unbind();
}

// The shared slice buffer, reused when its size and kind match, else made anew like the page.
SoBufferObject* sliceBufferFor(SoCpuBufferObject* page, uint64_t bytes)
{
  if (s_sliceBuffer && sizeOf(s_sliceBuffer) == bytes && typeid(*s_sliceBuffer) == typeid(*page))
    return s_sliceBuffer;
  if (s_sliceBuffer)
    s_sliceBuffer->unref();
  SoDeviceContext* context = page->getContext();
  bindContext(context);
  s_sliceBuffer = page->createInstance();
  s_sliceBuffer->ref();
  s_sliceBuffer->setSize(bytes);
  unbindContext(context);
  return s_sliceBuffer;
}

} // namespace

SoBufferObject* SoJZTAlgorithms::getDataOneSlice(const SbVec3i32& pageDim, SoCpuBufferObject* page, SbDataType type,
                                                 int dataSize, int axis, int sliceIndex)
{
  if (!page || axis < 0 || axis > 2 || dataSize <= 0)
    return nullptr;
  const int a1 = (axis + 1) % 3;
  const int a2 = (axis + 2) % 3;
  const int64_t px = pageDim[0], py = pageDim[1], pz = pageDim[2];
  if (px <= 0 || py <= 0 || pz <= 0 || sliceIndex < 0 || sliceIndex >= pageDim[axis])
    return nullptr;
  // Element width from the type; a data size that disagrees with it cannot be sliced.
  if (axis != 2 && (!isElementType(type) || elementSize(type) != static_cast<uint64_t>(dataSize)))
    return nullptr;
  const int64_t width = dataSize;
  if (sizeOf(page) < static_cast<uint64_t>(px * py * pz * width))
    return nullptr;
  const int64_t sliceBytes = width * pageDim[a1] * pageDim[a2];
  SoBufferObject* slice = sliceBufferFor(page, static_cast<uint64_t>(sliceBytes));
  if (sizeOf(slice) < static_cast<uint64_t>(sliceBytes))
    return nullptr;

  if (axis == 2)
  {
    slice->memcpy(page, 0, static_cast<size_t>(sliceBytes * sliceIndex), static_cast<size_t>(sliceBytes));
    return slice;
  }
  SoDeviceContext* context = axis == 1 ? page->getContext() : nullptr;
  bindContext(context);
  {
    ScopedMapping in(page, SoBufferObject::READ_ONLY);
    ScopedMapping out(slice, SoBufferObject::SET);
    const uint8_t* src = in.as<const uint8_t>();
    uint8_t* dst = out.as<uint8_t>();
    if (src && dst)
    {
      if (axis == 0)
      {
        for (int64_t z = 0; z < pz; ++z)
          for (int64_t y = 0; y < py; ++y)
            std::memcpy(dst + (y + py * z) * width, src + (sliceIndex + px * (y + py * z)) * width,
                        static_cast<size_t>(width));
      }
      else
      {
        for (int64_t z = 0; z < pz; ++z)
          std::memcpy(dst + px * z * width, src + px * (sliceIndex + py * z) * width, static_cast<size_t>(px * width));
      }
    }
  }
  unbindContext(context);
  return slice;
}

SoBufferObject* SoJZTAlgorithms::getDataOneSlice(const SbVec3i32& pageDim, SoBufferObject* page, SbDataType type,
                                                 int dataSize, int axis, int sliceIndex)
{
  SoCpuBufferObject* cpuPage = dynamic_cast<SoCpuBufferObject*>(page);
  if (!cpuPage)
    return nullptr;
  return getDataOneSlice(pageDim, cpuPage, type, dataSize, axis, sliceIndex);
}
