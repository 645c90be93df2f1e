// Tile buffers: value ranges, uniform tiles, bit sets and compressed tiles.
#include <JZT/compressors/SoGzipDataCompressor.h>
#include <JZT/tiles/SoCpuBufferAsyncBasicProperty.h>
#include <JZT/tiles/SoCpuBufferBasicProperty.h>
#include <JZT/tiles/SoCpuBufferBitSet.h>
#include <JZT/tiles/SoCpuBufferCompressed.h>
#include <JZT/tiles/SoCpuBufferUniform.h>

#include "JztTestUtils.h"

#include <Quillon/SoLocalCpuBufferObject.h>
#include <Quillon/SoRef.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

using qln::jzt::test::ErrorCapture;

namespace
{
class TileBuffers : public qln::jzt::test::JztModuleTest
{
protected:
  template <typename T>
  static std::vector<T> read(SoBufferObject* buffer)
  {
    std::vector<T> out(buffer->getSize() / sizeof(T));
    const void* data = buffer->map(SoBufferObject::READ_ONLY);
    EXPECT_NE(data, nullptr);
    if (data)
    {
      std::memcpy(out.data(), data, out.size() * sizeof(T));
      buffer->unmap();
    }
    return out;
  }

  static SoRef<SoCpuBufferObject> packed(std::vector<unsigned char> bytes)
  {
    SoRef<SoCpuBufferObject> buffer = new SoCpuBufferObject;
    buffer->setSize(bytes.size());
    std::memcpy(buffer->map(SoBufferObject::SET), bytes.data(), bytes.size());
    buffer->unmap();
    return buffer;
  }

  static std::vector<int> bitsOf(SoCpuBufferBitSet* bitSet)
  {
    std::vector<int> bits;
    const unsigned char* raw = bitSet->mapRawBitSet(SoBufferObject::READ_ONLY);
    for (size_t v = 0; v < bitSet->getSize(); ++v)
      bits.push_back(SoCpuBufferBitSet::getBit(raw, static_cast<int>(v)));
    bitSet->unmapRawBitSet();
    return bits;
  }
};

TEST_F(TileBuffers, TypesAreRegisteredUnderTheCpuBuffer)
{
  const std::pair<SoType, const char*> types[] = {
    {SoCpuBufferBasicProperty::getClassTypeId(), "CpuBufferBasicProperty"},
    {SoCpuBufferBitSet::getClassTypeId(), "CpuBufferBitSet"},
    {SoCpuBufferCompressed::getClassTypeId(), "CpuBufferCompressed"},
    {SoCpuBufferUniform::getClassTypeId(), "CpuBufferUniform"},
    {SoCpuBufferAsyncBasicProperty::getClassTypeId(), "CpuBufferAsyncBasicProperty"}};
  for (const auto& [type, name] : types)
  {
    EXPECT_STREQ(type.getName().getString(), name);
    EXPECT_TRUE(type.isDerivedFrom(SoCpuBufferObject::getClassTypeId())) << name;
    SoRef<SoBufferObject> instance = static_cast<SoBufferObject*>(type.createInstance());
    ASSERT_NE(instance.ptr(), nullptr) << name;
    EXPECT_EQ(instance->getTypeId(), type);
  }
  EXPECT_EQ(SoCpuBufferAsyncBasicProperty::getClassTypeId().getParent(), SoCpuBufferBasicProperty::getClassTypeId());
}

TEST_F(TileBuffers, BasicPropertyRangeAndClone)
{
  ErrorCapture errors;
  SoRef<SoCpuBufferBasicProperty> buffer = new SoCpuBufferBasicProperty;
  double min = -1, max = -1;
  EXPECT_FALSE(buffer->getMinMax(min, max));
  buffer->setMinMax(5, 5);
  EXPECT_TRUE(buffer->getMinMax(min, max));
  EXPECT_EQ(min, 5);

  const struct
  {
    double min, max;
  } invalid[] = {{6, 5}, {std::nan(""), 1}, {0, std::nan("")}};
  for (const auto& range : invalid)
  {
    buffer->setMinMax(range.min, range.max);
    EXPECT_FALSE(buffer->getMinMax(min, max));
  }
  EXPECT_TRUE(errors.has("SoCpuBufferBasicProperty::setMinMax", "Invalid min/max values min > max"));

  buffer->setSize(100);
  auto* bytes = static_cast<unsigned char*>(buffer->map(SoBufferObject::SET));
  std::iota(bytes, bytes + 100, 0);
  buffer->unmap();
  buffer->setMinMax(0, 9);
  EXPECT_EQ(buffer->getRealSize(), 100u);
  SoRef<SoBufferObject> copy = buffer->clone();
  auto* typedCopy = dynamic_cast<SoCpuBufferBasicProperty*>(copy.ptr());
  ASSERT_NE(typedCopy, nullptr);
  EXPECT_EQ(read<unsigned char>(copy), read<unsigned char>(buffer));
  EXPECT_TRUE(typedCopy->getMinMax(min, max));
  EXPECT_EQ(max, 9);

  SoRef<SoCpuBufferAsyncBasicProperty> async = new SoCpuBufferAsyncBasicProperty;
  EXPECT_FALSE(async->isInMemory());
  async->requestRefetch(nullptr, 1.0);
  EXPECT_FALSE(async->isInMemory());
}

struct UniformCase
{
  double value;
  SbDataType type;
  size_t size;
  std::vector<unsigned char> expectedFirstValue;
};

TEST_F(TileBuffers, UniformMaterialisesItsValueInTheTileType)
{
  const float sevenAndHalf = 7.5f;
  unsigned char floatBytes[4];
  std::memcpy(floatBytes, &sevenAndHalf, 4);
  const uint16_t thousand = 1000;
  unsigned char shortBytes[2];
  std::memcpy(shortBytes, &thousand, 2);
  const UniformCase cases[] = {
    {7.5, SbDataType::FLOAT, 16, {floatBytes, floatBytes + 4}},
    {-1, SbDataType::UNSIGNED_BYTE, 8, {255}},
    {1000.7, SbDataType::SIGNED_SHORT, 10, {shortBytes, shortBytes + 2}},
    // Beyond every integer width (a corrupt tile range): the nearest 64-bit integer, wrapped.
    {3.85577e+191, SbDataType::UNSIGNED_BYTE, 4, {255}},
    {3.85577e+191, SbDataType::SIGNED_INT32, 8, {255, 255, 255, 255}},
    {-1e300, SbDataType::UNSIGNED_SHORT, 4, {0, 0}},
  };
  for (const UniformCase& c : cases)
  {
    SoRef<SoCpuBufferUniform> uniform = new SoCpuBufferUniform(c.value, c.type);
    uniform->setSize(c.size);
    EXPECT_EQ(uniform->getSize(), c.size);
    EXPECT_EQ(uniform->getRealSize(), c.type.getSize());
    double min, max;
    ASSERT_TRUE(uniform->getMinMax(min, max));
    EXPECT_EQ(min, c.value);
    const std::vector<unsigned char> bytes = read<unsigned char>(uniform);
    ASSERT_EQ(bytes.size(), c.size);
    const size_t n = c.expectedFirstValue.size();
    for (size_t at = 0; at < c.size; at += n)
      EXPECT_TRUE(std::equal(c.expectedFirstValue.begin(), c.expectedFirstValue.end(), bytes.begin() + at))
        << "value " << c.value << " at byte " << at;
    EXPECT_EQ(uniform->getInternalBuffer(), nullptr); // released with the last unmapping
  }
}

TEST_F(TileBuffers, UniformValueChangesThroughItsOwnOperationsOnly)
{
  ErrorCapture errors;
  SoRef<SoCpuBufferUniform> uniform = new SoCpuBufferUniform(3, SbDataType::UNSIGNED_INT32);
  uniform->setSize(400);
  const void* first = uniform->map(SoBufferObject::READ_ONLY);
  ASSERT_NE(first, nullptr);
  SoCpuBufferObject* held = uniform->getInternalBuffer();
  uniform->setValue(3, SbDataType::UNSIGNED_INT32); // same value and type: data kept
  EXPECT_EQ(uniform->getInternalBuffer(), held);
  uniform->unmap();

  uint32_t nine = 9;
  uniform->memset(&nine, 4, 0, 400);
  EXPECT_EQ(uniform->getValue(), 9);
  EXPECT_EQ(read<uint32_t>(uniform)[99], 9u);

  uniform->memset(&nine, 4, 1, 399);
  EXPECT_TRUE(errors.has("virtual void SoCpuBufferUniformImpl::memset(void*, size_t, size_t, size_t)",
                         "Invalid parameters"));
  EXPECT_EQ(uniform->getValue(), 9);

  SoRef<SoCpuBufferObject> plain = new SoCpuBufferObject;
  plain->setSize(400);
  uniform->memcpy(plain, 0, 0, 400);
  EXPECT_TRUE(errors.has("virtual void SoCpuBufferUniformImpl::memcpy(SoBufferObject*, size_t, size_t, size_t)",
                         "Invalid parameters"));
  SoRef<SoCpuBufferUniform> other = new SoCpuBufferUniform(12, SbDataType::UNSIGNED_INT32);
  other->setSize(400);
  uniform->memcpy(other, 0, 0, 400);
  EXPECT_EQ(uniform->getValue(), 12);

  SoRef<SoBufferObject> cloned = uniform->clone();
  auto* clone = static_cast<SoCpuBufferUniform*>(cloned.ptr());
  EXPECT_EQ(clone->getValue(), 12);
  EXPECT_EQ(clone->getType(), SbDataType::UNSIGNED_INT32);
  EXPECT_EQ(clone->getSize(), 400u);
  EXPECT_EQ(clone->getRealSize(), 4u);

  SoRef<SoCpuBufferUniform> doubles = new SoCpuBufferUniform(0, SbDataType::DOUBLE);
  doubles->setSize(16);
  double pi = 3.25;
  doubles->memset(&pi, 8, 0, 16);
  EXPECT_EQ(read<double>(doubles), (std::vector<double>{3.25, 3.25}));
}

TEST_F(TileBuffers, LazyBuffersRefuseWritingAndShareNestedMappings)
{
  ErrorCapture errors;
  SoRef<SoCpuBufferUniform> uniform = new SoCpuBufferUniform(4, SbDataType::UNSIGNED_BYTE);
  uniform->setSize(64);
  EXPECT_EQ(uniform->map(SoBufferObject::READ_WRITE), nullptr);
  EXPECT_TRUE(errors.has("::map", "SoBufferObject::READ_ONLY is the only access mode supported by this kind of buffer !"));
  EXPECT_EQ(uniform->getInternalBuffer(), nullptr);

  errors.posts.clear();
  uniform->unmap(); // never mapped: nothing happens
  EXPECT_TRUE(errors.posts.empty());

  const void* a = uniform->map(SoBufferObject::READ_ONLY);
  const void* b = uniform->map(SoBufferObject::READ_ONLY);
  EXPECT_EQ(a, b);
  EXPECT_EQ(uniform->getInternalBufferUseCount(), 2u);
  uniform->unmap();
  EXPECT_NE(uniform->getInternalBuffer(), nullptr);
  uniform->unmap();
  EXPECT_EQ(uniform->getInternalBuffer(), nullptr);

  // Mapping into another buffer shows the materialised tile there.
  SoLocalCpuBufferObject local;
  uniform->map(&local, SoBufferObject::READ_ONLY);
  ASSERT_EQ(local.getSize(), 64u);
  EXPECT_EQ(static_cast<const unsigned char*>(local.map(SoBufferObject::READ_ONLY))[63], 4);
  local.unmap();
  uniform->unmap(&local);
  EXPECT_EQ(uniform->getInternalBuffer(), nullptr);

  // A copy from a lazy buffer into a plain one goes through its read-only mapping.
  SoRef<SoCpuBufferObject> plain = new SoCpuBufferObject;
  plain->setSize(64);
  plain->memcpy(uniform);
  EXPECT_EQ(read<unsigned char>(plain), std::vector<unsigned char>(64, 4));
}

TEST_F(TileBuffers, BitSetReadsItsPackedBitsAsBytes)
{
  SoRef<SoCpuBufferBitSet> bitSet = new SoCpuBufferBitSet(packed({0x80, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bitSet->getSize(), 64u);
  EXPECT_EQ(bitSet->getRealSize(), 8u);
  std::vector<unsigned char> expected(64, 0);
  expected[0] = 1;
  const void* first = bitSet->map(SoBufferObject::READ_ONLY);
  const void* second = bitSet->map(SoBufferObject::READ_ONLY);
  EXPECT_EQ(first, second);
  EXPECT_EQ(bitSet->getNumViewMappings(), 2);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), static_cast<const unsigned char*>(first)));
  bitSet->unmap();
  EXPECT_EQ(bitSet->getNumViewMappings(), 1);
  bitSet->unmap();
  EXPECT_EQ(bitSet->getNumViewMappings(), 0);

  unsigned char zeroed[2] = {0, 0};
  SoCpuBufferBitSet::setBit(zeroed, 9, true);
  EXPECT_EQ(zeroed[1], 0x40);
  EXPECT_EQ(SoCpuBufferBitSet::getBit(zeroed, 9), 1);

  SoRef<SoCpuBufferBitSet> sized = new SoCpuBufferBitSet;
  sized->setSize(100);
  EXPECT_EQ(sized->getSize(), 100u);
  EXPECT_EQ(sized->getBitSetData()->getSize(), 13u);
}

TEST_F(TileBuffers, BitSetMinMaxAcceptsOnlyZeroAndOne)
{
  ErrorCapture errors;
  SoRef<SoCpuBufferBitSet> bitSet = new SoCpuBufferBitSet;
  double min, max;
  for (const auto& [lo, hi] : {std::pair{0., 1.}, std::pair{1., 0.}, std::pair{1., 1.}})
  {
    bitSet->setMinMax(lo, hi);
    EXPECT_TRUE(bitSet->getMinMax(min, max));
    EXPECT_EQ(min, lo);
  }
  EXPECT_TRUE(errors.posts.empty());
  bitSet->setMinMax(0, 2);
  EXPECT_FALSE(bitSet->getMinMax(min, max));
  EXPECT_TRUE(errors.has("SoCpuBufferBitSet::setMinMax", "Invalid min/max values (min and max should be 0 or 1)"));
}

TEST_F(TileBuffers, BitSetFillsExactlyTheRequestedBits)
{
  struct FillCase
  {
    size_t offset, count;
  };
  for (const FillCase& c : {FillCase{3, 18}, FillCase{3, 2}, FillCase{8, 16}, FillCase{0, 64}, FillCase{61, 3}})
  {
    SoRef<SoCpuBufferBitSet> bitSet = new SoCpuBufferBitSet;
    bitSet->setSize(64);
    unsigned char one = 1;
    bitSet->memset(&one, 1, c.offset, c.count);
    const std::vector<int> bits = bitsOf(bitSet);
    for (size_t v = 0; v < 64; ++v)
      EXPECT_EQ(bits[v], (v >= c.offset && v < c.offset + c.count) ? 1 : 0) << c.offset << "+" << c.count << " @" << v;
  }
  ErrorCapture errors;
  SoRef<SoCpuBufferBitSet> bitSet = new SoCpuBufferBitSet;
  bitSet->setSize(64);
  unsigned char one = 1;
  bitSet->memset(&one, 1, 60, 10);
  EXPECT_TRUE(errors.has("SoCpuBufferBitSet::memset", "Invalid argument!"));
  const std::vector<int> unchanged = bitsOf(bitSet);
  EXPECT_EQ(std::accumulate(unchanged.begin(), unchanged.end(), 0), 0);
}

TEST_F(TileBuffers, BitSetCopiesBitsFromBitSetsUniformsAndValues)
{
  std::vector<unsigned char> pattern(8);
  for (size_t i = 0; i < pattern.size(); ++i)
    pattern[i] = static_cast<unsigned char>(0x5A ^ (i * 37));
  SoRef<SoCpuBufferBitSet> source = new SoCpuBufferBitSet(packed(pattern));
  const std::vector<int> sourceBits = bitsOf(source);

  const struct
  {
    size_t dest, src, count;
  } copies[] = {{8, 16, 24}, {1, 2, 30}};
  for (const auto& c : copies)
  {
    SoRef<SoCpuBufferBitSet> dest = new SoCpuBufferBitSet;
    dest->setSize(64);
    dest->memcpy(static_cast<SoBufferObject*>(source.ptr()), c.dest, c.src, c.count);
    const std::vector<int> bits = bitsOf(dest);
    for (size_t v = 0; v < 64; ++v)
    {
      const bool copied = v >= c.dest && v < c.dest + c.count;
      EXPECT_EQ(bits[v], copied ? sourceBits[v - c.dest + c.src] : 0) << v;
    }
  }

  SoRef<SoCpuBufferUniform> uniform = new SoCpuBufferUniform(2, SbDataType::UNSIGNED_BYTE);
  uniform->setSize(64);
  SoRef<SoCpuBufferBitSet> fromUniform = new SoCpuBufferBitSet;
  fromUniform->setSize(64);
  fromUniform->memcpy(static_cast<SoBufferObject*>(uniform.ptr()), 0, 0, SO_BUFFER_SIZE_ALL);
  const std::vector<int> ones = bitsOf(fromUniform);
  EXPECT_EQ(std::accumulate(ones.begin(), ones.end(), 0), 64);

  // Floats: any non-zero byte (a negative zero included) gives 1.
  std::vector<float> floats(64, 0.f);
  floats[3] = 2.5f;
  floats[10] = -0.f;
  floats[63] = 1e-30f;
  qln::jzt::test::TypedBuffer values(floats);
  SoRef<SoCpuBufferBitSet> fromFloats = new SoCpuBufferBitSet;
  fromFloats->setSize(64);
  fromFloats->memcpyInternal(&values, 4);
  const std::vector<int> floatBits = bitsOf(fromFloats);
  for (size_t v = 0; v < 64; ++v)
    EXPECT_EQ(floatBits[v], (v == 3 || v == 10 || v == 63) ? 1 : 0) << v;

  // Whole bytes go through the packing conversion; a part keeps the other bits.
  std::vector<unsigned char> bytes(64);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<unsigned char>(i % 3 == 0);
  qln::jzt::test::TypedBuffer byteValues(bytes);
  SoRef<SoCpuBufferBitSet> whole = new SoCpuBufferBitSet;
  whole->setSize(64);
  whole->memcpyInternal(&byteValues, 1);
  SoRef<SoCpuBufferBitSet> part = new SoCpuBufferBitSet;
  part->setSize(64);
  unsigned char one = 1;
  part->memset(&one, 1, 0, 8);
  part->memcpyInternal(&byteValues, 1, 8, 0, 56);
  const std::vector<int> wholeBits = bitsOf(whole), partBits = bitsOf(part);
  for (size_t v = 0; v < 64; ++v)
  {
    EXPECT_EQ(wholeBits[v], bytes[v]) << v;
    EXPECT_EQ(partBits[v], v < 8 ? 1 : bytes[v - 8]) << v;
  }
}

TEST_F(TileBuffers, CompressedTileDecompressesOnEachMaterialisation)
{
  ErrorCapture errors;
  std::vector<unsigned char> tile(64 * 64 * 64);
  for (size_t i = 0; i < tile.size(); ++i)
    tile[i] = static_cast<unsigned char>((i / 64) ^ (i % 7));
  auto* compressor = new SoGzipDataCompressor;
  const size_t stored = compressor->compress(tile.data(), tile.size(), SoDataCompressor::TileInfo());
  compressor->allocateCompressedBuffer(stored); // keep the stream only, as a reader would

  SoRef<SoCpuBufferCompressed> buffer = new SoCpuBufferCompressed;
  EXPECT_EQ(buffer->map(SoBufferObject::READ_ONLY), nullptr);
  EXPECT_TRUE(errors.has("SoCpuBufferCompressed::map", "No compressor defined. Cannot map buffer object"));

  buffer->setCompressor(compressor);
  buffer->setTileInfo(SoDataCompressor::TileInfo(SbVec3i32(64, 64, 64), SbDataType::UNSIGNED_BYTE));
  buffer->setSize(tile.size());
  buffer->setMinMax(0, 255);
  EXPECT_EQ(buffer->getRealSize(), stored);
  EXPECT_EQ(read<unsigned char>(buffer), tile);

  const void* a = buffer->map(SoBufferObject::READ_ONLY);
  const void* b = buffer->map(SoBufferObject::READ_ONLY);
  EXPECT_EQ(a, b); // one decompression for nested mappings
  buffer->unmap();
  buffer->unmap();
  EXPECT_EQ(buffer->getInternalBuffer(), nullptr);

  auto* second = new SoGzipDataCompressor;
  second->allocateCompressedBuffer(5120);
  buffer->setCompressor(second); // the first one is deleted (checked by the sanitizer runs)
  EXPECT_EQ(buffer->getRealSize(), 5120u);
}

TEST_F(TileBuffers, BitSetOverCompressedPackedBits)
{
  std::vector<unsigned char> packedBits(64, 0);
  packedBits[0] = 0xC0;
  packedBits[63] = 0x01;
  auto* compressor = new SoGzipDataCompressor;
  compressor->allocateCompressedBuffer(compressor->compress(packedBits.data(), packedBits.size(), {}));
  SoRef<SoCpuBufferCompressed> compressed = new SoCpuBufferCompressed(compressor);
  compressed->setSize(packedBits.size());
  SoRef<SoCpuBufferBitSet> bitSet = new SoCpuBufferBitSet(compressed);
  EXPECT_EQ(bitSet->getSize(), 512u);
  const std::vector<unsigned char> view = read<unsigned char>(bitSet);
  ASSERT_EQ(view.size(), 512u);
  EXPECT_EQ(view[0] + view[1] + view[2], 2);
  EXPECT_EQ(view[511], 1);
  EXPECT_EQ(std::accumulate(view.begin(), view.end(), 0), 3);
}
} // namespace
