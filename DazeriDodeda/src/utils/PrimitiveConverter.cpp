#include "utils/PrimitiveConverter.h"

namespace dazeridodeda
{

namespace
{

// Drawn type and whether the index list is rewritten, indexed by PrimitiveType.
constexpr PrimitiveType typeConversion[] = {PRIM_POINT,    PRIM_LINE,           PRIM_LINE_STRIP,
                                            PRIM_LINE_STRIP, PRIM_TRIANGLE,     PRIM_TRIANGLE_STRIP,
                                            PRIM_TRIANGLE_FAN, PRIM_PATCH,      PRIM_TRIANGLE,
                                            PRIM_TRIANGLE_STRIP, PRIM_TRIANGLE_FAN};
constexpr bool needsBufferConversion[] = {false, false, true, false, false, false, false, false, true, false, false};
constexpr PrimitiveType typeConversionWF[] = {PRIM_POINT,    PRIM_LINE,       PRIM_LINE_STRIP, PRIM_LINE_STRIP,
                                              PRIM_TRIANGLE, PRIM_TRIANGLE_STRIP, PRIM_TRIANGLE_FAN, PRIM_PATCH,
                                              PRIM_LINE,     PRIM_LINE,       PRIM_LINE_STRIP};
constexpr bool needsBufferConversionWF[] = {false, false, true, false, false, false, false, false, true, true, true};
// Routine family of the source type: line loop 0, quad 1, quad strip 2, polygon 3.
constexpr int primTypeConfigIndex[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3};
constexpr size_t numPrimitiveTypes = sizeof(typeConversion) / sizeof(typeConversion[0]);

// Writes indices while there is room.
template <typename T> class Output
{
public:
  Output(void* dst, size_t capacity) : m_dst(static_cast<T*>(dst)), m_capacity(capacity) {}

  bool hasRoomFor(size_t count) const { return m_written + count <= m_capacity; }
  void put(T index)
  {
    if (m_written < m_capacity)
      m_dst[m_written++] = index;
  }
  template <size_t N> void putAll(const T (&indices)[N])
  {
    for (T index : indices)
      put(index);
  }

private:
  T* m_dst;
  size_t m_capacity;
  size_t m_written = 0;
};

// A restart value matches when the index, widened without sign, equals it; without restart
// nothing matches.
template <typename T, bool Restart> bool isRestart(T index, uint32_t restartIndex)
{
  return Restart && static_cast<uint32_t>(index) == restartIndex;
}

// Counting without restart: reads no index.

size_t convertElementCount_LINELOOP(const void*, size_t srcNum, uint32_t)
{
  // An empty list stays empty: there is no first index to close the loop with.
  return srcNum ? srcNum + 1 : 0;
}

size_t convertElementCount_QUAD(const void*, size_t srcNum, uint32_t)
{
  return 6 * (srcNum / 4);
}

size_t convertElementCount_QUAD_WF(const void*, size_t srcNum, uint32_t)
{
  return 8 * (srcNum / 4);
}

size_t convertElementCount_QUADSTRIP_WF(const void*, size_t srcNum, uint32_t)
{
  return srcNum < 4 ? 0 : 8 + 6 * ((srcNum - 4) / 2);
}

// Counting with restart.

template <typename T> size_t convertElementCount_LINELOOP_R(const void* src, size_t srcNum, uint32_t restartIndex)
{
  if (srcNum == 0)
    return 0;
  const T* indices = static_cast<const T*>(src);
  size_t restarts = 0;
  for (size_t i = 0; i < srcNum; ++i)
    restarts += isRestart<T, true>(indices[i], restartIndex) ? 1 : 0;
  return srcNum + restarts + 1;
}

template <typename T>
size_t convertElementCount_QUAD_R_impl(const void* src, size_t srcNum, uint32_t restartIndex, size_t perQuad)
{
  const T* indices = static_cast<const T*>(src);
  size_t count = 0;
  int pending = 0;
  for (size_t i = 0; i < srcNum; ++i)
  {
    if (isRestart<T, true>(indices[i], restartIndex))
      pending = 0;
    else if (++pending == 4)
    {
      count += perQuad;
      pending = 0;
    }
  }
  return count;
}

template <typename T> size_t convertElementCount_QUAD_R(const void* src, size_t srcNum, uint32_t restartIndex)
{
  return convertElementCount_QUAD_R_impl<T>(src, srcNum, restartIndex, 6);
}

template <typename T> size_t convertElementCount_QUAD_WF_R(const void* src, size_t srcNum, uint32_t restartIndex)
{
  return convertElementCount_QUAD_R_impl<T>(src, srcNum, restartIndex, 8);
}

template <typename T>
size_t convertElementCount_QUADSTRIP_WF_R(const void* src, size_t srcNum, uint32_t restartIndex)
{
  const T* indices = static_cast<const T*>(src);
  size_t count = 0;
  size_t position = 0; // of the current index in its run of non-restart indices
  for (size_t i = 0; i < srcNum; ++i)
  {
    if (isRestart<T, true>(indices[i], restartIndex))
    {
      position = 0;
      continue;
    }
    if (position == 3)
      count += 8;
    else if (position > 3 && position % 2 == 1)
      count += 6;
    ++position;
  }
  return count;
}

// Conversions: one template per family, with or without restart.

// Line loop (and polygon outline): each loop closes with its first index; a restart value is
// preceded by the first index of the loop it ends.
template <typename T, bool Restart>
void convertLineLoop(const void* src, size_t srcNum, void* dst, size_t dstNum, uint32_t restartIndex)
{
  if (srcNum == 0)
    return;
  const T* indices = static_cast<const T*>(src);
  Output<T> out(dst, dstNum);
  T first = indices[0];
  for (size_t i = 0; i < srcNum; ++i)
  {
    const T index = indices[i];
    if (isRestart<T, Restart>(first, restartIndex))
      first = index;
    if (isRestart<T, Restart>(index, restartIndex))
    {
      out.put(first);
      first = index;
    }
    out.put(index);
  }
  out.put(first);
}

// Quads: a b c d as triangles a b c, a c d, or in wireframe as edges a-b, b-c, c-d, d-a. A
// restart value drops the pending corners.
template <typename T, bool Restart, bool Wireframe>
void convertQuads(const void* src, size_t srcNum, void* dst, size_t dstNum, uint32_t restartIndex)
{
  const T* indices = static_cast<const T*>(src);
  Output<T> out(dst, dstNum);
  T corner[4] = {};
  int pending = 0;
  for (size_t i = 0; i < srcNum; ++i)
  {
    if (isRestart<T, Restart>(indices[i], restartIndex))
    {
      pending = 0;
      continue;
    }
    corner[pending++] = indices[i];
    if (pending < 4)
      continue;
    pending = 0;
    const size_t size = Wireframe ? 8 : 6;
    if (!out.hasRoomFor(size))
      return;
    const T a = corner[0], b = corner[1], c = corner[2], d = corner[3];
    if (Wireframe)
      out.putAll({a, b, b, c, c, d, d, a});
    else
      out.putAll({a, b, c, a, c, d});
  }
}

// Quad strip outline: the first quad s0 s1 s3 s2 gives its four edges; each further pair
// s(2k+2) s(2k+3) adds the three edges the previous quad does not share.
template <typename T, bool Restart>
void convertQuadStripWF(const void* src, size_t srcNum, void* dst, size_t dstNum, uint32_t restartIndex)
{
  const T* indices = static_cast<const T*>(src);
  Output<T> out(dst, dstNum);
  T run[4] = {}; // the first quad's corners, then the last complete pair and a pending index
  size_t position = 0;
  for (size_t i = 0; i < srcNum; ++i)
  {
    const T index = indices[i];
    if (isRestart<T, Restart>(index, restartIndex))
    {
      position = 0;
      continue;
    }
    if (position < 4)
    {
      run[position] = index;
      if (position == 3)
      {
        if (!out.hasRoomFor(8))
          return;
        out.putAll({run[0], run[1], run[1], run[3], run[3], run[2], run[2], run[0]});
        run[0] = run[2];
        run[1] = run[3];
      }
    }
    else if (position % 2 == 0)
    {
      run[2] = index;
    }
    else
    {
      if (!out.hasRoomFor(6))
        return;
      const T previousLow = run[0], previousHigh = run[1], low = run[2], high = index;
      out.putAll({previousHigh, high, high, low, low, previousLow});
      run[0] = low;
      run[1] = high;
    }
    ++position;
  }
}

// The 16 routine slots of one index type: bits 0-1 family, bit 2 restart, bit 3 wireframe.
template <typename T> struct Slots
{
  static constexpr PrimitiveConverter::CountFunc count[16] = {
    convertElementCount_LINELOOP,         convertElementCount_QUAD,
    nullptr,                              nullptr,
    convertElementCount_LINELOOP_R<T>,    convertElementCount_QUAD_R<T>,
    nullptr,                              nullptr,
    convertElementCount_LINELOOP,         convertElementCount_QUAD_WF,
    convertElementCount_QUADSTRIP_WF,     convertElementCount_LINELOOP,
    convertElementCount_LINELOOP_R<T>,    convertElementCount_QUAD_WF_R<T>,
    convertElementCount_QUADSTRIP_WF_R<T>, convertElementCount_LINELOOP_R<T>};
  static constexpr PrimitiveConverter::ConvertFunc convert[16] = {
    convertLineLoop<T, false>,    convertQuads<T, false, false>,
    nullptr,                      nullptr,
    convertLineLoop<T, true>,     convertQuads<T, true, false>,
    nullptr,                      nullptr,
    convertLineLoop<T, false>,    convertQuads<T, false, true>,
    convertQuadStripWF<T, false>, convertLineLoop<T, false>,
    convertLineLoop<T, true>,     convertQuads<T, true, true>,
    convertQuadStripWF<T, true>,  convertLineLoop<T, true>};
};

// 48 slots: 16 for each index type, 8-, 16- then 32-bit, indexed by the configuration index.
const PrimitiveConverter::CountFunc* const convertEltCountFuncs[3] = {Slots<uint8_t>::count, Slots<uint16_t>::count,
                                                                       Slots<uint32_t>::count};
const PrimitiveConverter::ConvertFunc* const convertFuncs[3] = {Slots<uint8_t>::convert, Slots<uint16_t>::convert,
                                                                 Slots<uint32_t>::convert};

bool isUnsignedIndexType(SbDataType::DataType type)
{
  return type == SbDataType::UNSIGNED_BYTE || type == SbDataType::UNSIGNED_SHORT ||
         type == SbDataType::UNSIGNED_INT32;
}

} // namespace

PrimitiveConverter::Parameters::Parameters()
  : primType(PRIM_POINT), fillMode(FILL_POINTS), indexDataType(SbDataType::UNSIGNED_BYTE),
    enablePrimitiveRestart(false), primRestartIndex(0)
{
}

PrimitiveConverter::PrimitiveConverter(const Parameters& parameters)
  : m_convertedPrimType(parameters.primType), m_primRestartIndex(parameters.primRestartIndex), m_primConfigIndex(-1)
{
  const size_t type = static_cast<size_t>(parameters.primType);
  // Other index types have no routines: the draw is left as recorded.
  if (type >= numPrimitiveTypes || !isUnsignedIndexType(parameters.indexDataType))
    return;
  const bool wireframe = parameters.fillMode == FILL_WIREFRAME;
  m_convertedPrimType = wireframe ? typeConversionWF[type] : typeConversion[type];
  const bool rewrite = wireframe ? needsBufferConversionWF[type] : needsBufferConversion[type];
  if (m_convertedPrimType != parameters.primType && rewrite)
  {
    m_primConfigIndex = primTypeConfigIndex[type] | (parameters.enablePrimitiveRestart ? 1 << 2 : 0) |
                        (wireframe ? 1 << 3 : 0) | (static_cast<int>(parameters.indexDataType) << 4);
  }
}

size_t PrimitiveConverter::convertElementCount(const void* srcPtr, size_t srcNum) const
{
  if (!needsConversion())
    return 0;
  return convertEltCountFuncs[m_primConfigIndex >> 4][m_primConfigIndex & 15](srcPtr, srcNum, m_primRestartIndex);
}

void PrimitiveConverter::convertIndexBuffer(const void* srcPtr, size_t srcNum, void* dstPtr, size_t dstNum) const
{
  if (!needsConversion())
    return;
  convertFuncs[m_primConfigIndex >> 4][m_primConfigIndex & 15](srcPtr, srcNum, dstPtr, dstNum, m_primRestartIndex);
}

} // namespace dazeridodeda
