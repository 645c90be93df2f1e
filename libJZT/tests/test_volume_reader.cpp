// The reader contract: file access, the extension registry, the defaults and sample conversion.
#include <JZT/SoJZTTopoOctree.h>
#include <JZT/readers/SoVolumeReader.h>

#include "JztTestUtils.h"

#include <Quillon/SbDataType.h>
#include <Quillon/SbFileHelper.h>
#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoRef.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

using qln::jzt::test::ErrorCapture;

namespace
{
// A raw reader of 8-bit voxels: a 4 x 3 x 2 volume whose voxel (x, y, z) is x + 10y + 100z,
// served by sub-slices and by tiles of the whole volume.
class RawReader : public SoVolumeReader
{
  SO_FIELDCONTAINER_HEADER(RawReader);

public:
  static void initClass()
  {
    if (classTypeId.isBad())
    {
      SO_FIELDCONTAINER_INIT_CLASS(RawReader, "RawReader", SoVolumeReader);
    }
  }
  static void exitClass() { SO_FIELDCONTAINER_EXIT_CLASS(RawReader); }
  RawReader() { SO_FIELDCONTAINER_CONSTRUCTOR(RawReader); }

  ReadError getDataChar(SbBox3f& size, SoDataSet::DataType& type, SbVec3i32& dim) override
  {
    size = SbBox3f(SbVec3f(0, 0, 0), SbVec3f(4, 3, 2));
    type = SoDataSet::UNSIGNED_BYTE;
    dim = SbVec3i32(4, 3, 2);
    return RD_NO_ERROR;
  }
  SbBool getTileSize(SbVec3i32& size) override
  {
    size = SbVec3i32(4, 3, 2);
    return TRUE;
  }
  SbBool readTile(int index, unsigned char*& buffer, const SbBox3i32&) override
  {
    ++tileReads;
    if (index != 0)
      return FALSE;
    for (int z = 0; z < 2; ++z)
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
          buffer[x + 4 * (y + 3 * z)] = static_cast<unsigned char>(x + 10 * y + 100 * z);
    return TRUE;
  }
  using SoVolumeReader::getDataChar;
  using SoVolumeReader::getSubSlice;
  using SoVolumeReader::readTile;
  void getSubSlice(const SbBox2i32& box, int slice, void* data) override
  {
    ++subSliceReads;
    auto* out = static_cast<unsigned char*>(data);
    for (int y = box.getMin()[1]; y <= box.getMax()[1]; ++y)
      for (int x = box.getMin()[0]; x <= box.getMax()[0]; ++x)
        *out++ = static_cast<unsigned char>(x + 10 * y + 100 * slice);
  }
  unsigned char* bufferAt(int64_t offset, unsigned size) { return getBuffer(offset, size); }
  void setDatum(std::vector<SoDataSet::DatumElement> datum) { m_datum = std::move(datum); }
  void setConverted(bool converted) { m_dataConverted = converted; }
  SbVec2d tileRange{DBL_MAX, -DBL_MAX};
  SbVec2d getTileMinMax(int) const override { return tileRange; }

  int tileReads = 0;
  int subSliceReads = 0;
};
SO_FIELDCONTAINER_SOURCE(RawReader);

// The same reader, claiming to be a multi-resolution reader (which keeps no handle open).
class ClosingReader : public RawReader
{
public:
  bool isJZTReader() override { return true; }
};

// A reader that has neither form of getSubSlice.
class BareReader : public RawReader
{
public:
  void getSubSlice(const SbBox2i32& box, int slice, void* data) override
  {
    SoVolumeReader::getSubSlice(box, slice, data);
  }
};

class VolumeReader : public qln::jzt::test::JztModuleTest
{
protected:
  static void SetUpTestSuite()
  {
    JztModuleTest::SetUpTestSuite();
    RawReader::initClass();
  }
  static void TearDownTestSuite()
  {
    RawReader::exitClass();
    JztModuleTest::TearDownTestSuite();
  }
  void SetUp() override
  {
    m_path = SbFileHelper::getTempFilename("/tmp", "jzt_reader_");
    FILE* f = std::fopen(m_path.getString(), "wb");
    for (int i = 0; i < 100; ++i)
      std::fputc(i, f);
    std::fclose(f);
  }
  void TearDown() override { SbFileHelper::removeFile(m_path); }
  SbString m_path;
};

TEST_F(VolumeReader, FileAccessAndReadBuffer)
{
  SoRef<RawReader> reader = new RawReader;
  EXPECT_EQ(reader->isRetilingSupported.getValue(), TRUE);
  ASSERT_EQ(reader->setFilename(m_path), 0);
  EXPECT_EQ(reader->fileSize(), 100);
  const unsigned char* bytes = reader->bufferAt(10, 5);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[0], 10);
  EXPECT_EQ(reader->bufferAt(98, 5), nullptr); // past the end
  EXPECT_EQ(reader->bufferAt(20, 5), bytes);   // same size: the same buffer again
  EXPECT_EQ(bytes[4], 24);

  EXPECT_EQ(reader->setFilename(""), 1);
  EXPECT_EQ(reader->fileSize(), 0);
  EXPECT_EQ(reader->getFilename(), m_path);
  EXPECT_EQ(reader->bufferAt(0, 1), nullptr);
  EXPECT_EQ(reader->setFilename("/tmp/jzt_no_such_volume.raw"), 1);
  EXPECT_EQ(reader->getFilename(), m_path);

  SoRef<ClosingReader> closing = new ClosingReader;
  ASSERT_EQ(closing->setFilename(m_path), 0);
  EXPECT_EQ(closing->fileSize(), 100);
  EXPECT_EQ(closing->bufferAt(0, 4), nullptr);
}

TEST_F(VolumeReader, ExtensionRegistry)
{
  ErrorCapture errors;
  EXPECT_TRUE(SoVolumeReader::registerVolumeReaderExtension("Raw8", RawReader::getClassTypeId()));
  EXPECT_TRUE(SoVolumeReader::registerVolumeReaderExtension("r8", RawReader::getClassTypeId()));
  EXPECT_FALSE(SoVolumeReader::registerVolumeReaderExtension("R8", SoVolumeReader::getClassTypeId()));
  EXPECT_TRUE(errors.has("SoVolumeReader::registerVolumeReaderExtension",
                         "SoVolumeReader type RawReader is already associated to extension R8"));

  // Extensions are matched case-insensitively.
  const SbString upper = m_path + ".RAW8";
  std::rename(m_path.getString(), upper.getString());
  SoVolumeReader* reader = SoVolumeReader::getAppropriateReader(upper);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->getTypeId(), RawReader::getClassTypeId());
  EXPECT_EQ(reader->getRefCount(), 0);
  reader->ref();
  reader->unref();
  std::rename(upper.getString(), m_path.getString());

  errors.posts.clear();
  EXPECT_EQ(SoVolumeReader::getAppropriateReader("volume.unknown"), nullptr);
  EXPECT_TRUE(errors.posts.empty());
  EXPECT_EQ(SoVolumeReader::getAppropriateReader("/tmp/jzt_missing.r8"), nullptr); // setFilename fails

  EXPECT_TRUE(SoVolumeReader::registerVolumeReaderExtension(".dot", RawReader::getClassTypeId()));
  EXPECT_TRUE(errors.has("SoVolumeReader::registerVolumeReaderExtension",
                         "extension should be passed without the . character"));
  EXPECT_EQ(SoVolumeReader::getAppropriateReader("volume.dot"), nullptr);

  EXPECT_TRUE(SoVolumeReader::unregisterVolumeReaderExtensions(RawReader::getClassTypeId()));
  EXPECT_FALSE(SoVolumeReader::unregisterVolumeReaderExtensions(RawReader::getClassTypeId()));
  EXPECT_TRUE(errors.has("SoVolumeReader::unregisterVolumeReaderExtensions",
                         "no file association found for SoVolumeReader type RawReader"));
}

TEST_F(VolumeReader, TileSliceAndSubSliceDefaults)
{
  SoRef<RawReader> reader = new RawReader;
  SoRef<SoBufferObject> tile = reader->readTile(0, SbBox3i32());
  ASSERT_EQ(tile->getSize(), 24u);
  const auto* voxels = static_cast<const unsigned char*>(tile->map(SoBufferObject::READ_ONLY));
  EXPECT_EQ(voxels[3 + 4 * (2 + 3 * 1)], 123);
  tile->unmap();
  SoRef<SoBufferObject> failed = reader->readTile(5, SbBox3i32());
  EXPECT_EQ(failed->getSize(), 24u); // a buffer of one tile whatever the read answered

  std::vector<unsigned char> slice(12);
  unsigned char* out = slice.data();
  EXPECT_TRUE(reader->readZSliceInTile(0, out, SbBox3i32(), 1));
  EXPECT_EQ(slice[11], 123);
  const int readsBefore = reader->tileReads;
  EXPECT_FALSE(reader->readZSliceInTile(0, out, SbBox3i32(), 2));
  EXPECT_EQ(reader->tileReads, readsBefore);

  SoRef<SoCpuBufferObject> sub = new SoCpuBufferObject;
  sub->setSize(4);
  reader->getSubSlice(SbBox2i32(SbVec2i32(1, 1), SbVec2i32(2, 2)), 1, sub.ptr());
  const auto* subVoxels = static_cast<const unsigned char*>(sub->map(SoBufferObject::READ_ONLY));
  EXPECT_EQ(std::vector<unsigned char>(subVoxels, subVoxels + 4), (std::vector<unsigned char>{111, 112, 121, 122}));
  sub->unmap();

  ErrorCapture errors;
  SoRef<BareReader> bare = new BareReader;
  unsigned char untouched[4] = {7, 7, 7, 7};
  bare->getSubSlice(SbBox2i32(SbVec2i32(0, 0), SbVec2i32(1, 1)), 0, untouched);
  bare->getSubSlice(SbBox2i32(SbVec2i32(0, 0), SbVec2i32(1, 1)), 0, untouched);
  EXPECT_EQ(untouched[0], 7);
  EXPECT_LE(errors.posts.size(), 1u); // once per process
}

TEST_F(VolumeReader, VoxelCompositionAndStatistics)
{
  SoRef<RawReader> reader = new RawReader;
  EXPECT_EQ(reader->getDataSize(), 1);
  std::vector<SoDataSet::DatumElement> datum;
  SbBox3f extent;
  SbVec3i32 dim;
  reader->getDataChar(extent, datum, dim);
  ASSERT_EQ(datum.size(), 1u);
  EXPECT_EQ(datum[0].num, 1);

  SoRef<RawReader> rgb = new RawReader;
  rgb->setDatum({{SoDataSet::FLOAT, 3}, {SoDataSet::UNSIGNED_SHORT, 1}});
  EXPECT_EQ(rgb->getDataSize(), 14);

  EXPECT_FALSE(reader->hasPerTileMinMaxComputed()); // not converted data
  reader->setConverted(true);
  EXPECT_FALSE(reader->hasPerTileMinMaxComputed());
  reader->tileRange = SbVec2d(0, 9);
  EXPECT_TRUE(reader->hasPerTileMinMaxComputed());

  double dmin = 5;
  EXPECT_FALSE(reader->getMinMax(dmin, dmin));
  EXPECT_EQ(dmin, 5);

  ErrorCapture errors;
  EXPECT_EQ(reader->getConfiguredWriter(), nullptr);
  EXPECT_TRUE(errors.has("SoVolumeReader::getCompatibleWriter", "Cannot create a compatible writer for RawReader"));
}

TEST_F(VolumeReader, ByteUtilitiesSizesAndExtents)
{
  const unsigned char bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05};
  EXPECT_EQ(SoVolumeReader::bytesToInt(bytes, 2), 258);
  EXPECT_EQ(SoVolumeReader::bytesToInt(bytes, 5), 0);
  const unsigned char high[] = {0x80, 0, 0, 0};
  EXPECT_LT(SoVolumeReader::bytesToInt(high, 4), 0);

  unsigned char words[6] = {1, 2, 3, 4, 5, 6};
  SoVolumeReader::swapBytes(reinterpret_cast<int*>(words), 6);
  EXPECT_EQ(std::vector<unsigned char>(words, words + 6), (std::vector<unsigned char>{4, 3, 2, 1, 5, 6}));

  for (float valid : {1.f, 0.f, -0.f, FLT_MAX, FLT_MIN})
    EXPECT_TRUE(SoVolumeReader::isValidFloat(valid)) << valid;
  for (float invalid : {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    EXPECT_FALSE(SoVolumeReader::isValidFloat(invalid)) << invalid;

  EXPECT_EQ(SoVolumeReader::getNumVoxels(SbVec3i32(100, 64, 1), SbVec3i32(1, 0, 0)), SbVec3i32(64, 64, 1));
  EXPECT_EQ(SoVolumeReader::getSizeToAllocate(SbVec3i32(100, 64, 1), SbVec3i32(1, 0, 0)), SbVec3i32(64, 64, 1));

  ErrorCapture errors;
  const SbBox3f flatZ(SbVec3f(0, 0, 0), SbVec3f(10, 10, 0));
  EXPECT_EQ(SoVolumeReader::adjustFlatExtent("f", flatZ, SbVec3i32(10, 10, 1)),
            SbBox3f(SbVec3f(0, 0, 0), SbVec3f(10, 10, 1)));
  EXPECT_TRUE(errors.posts.empty());
  const SbBox3f line(SbVec3f(0, 0, 0), SbVec3f(10, 0, 0));
  EXPECT_EQ(SoVolumeReader::adjustFlatExtent("f", line, SbVec3i32(10, 5, 3)),
            SbBox3f(SbVec3f(0, 0, 0), SbVec3f(10, 5, 3)));
  EXPECT_EQ(errors.posts.size(), 1u);
  const SbBox3f solid(SbVec3f(0, 0, 0), SbVec3f(1, 2, 3));
  EXPECT_EQ(SoVolumeReader::adjustFlatExtent("f", solid, SbVec3i32(1, 1, 1)), solid);
}

// One conversion case: input samples, output type and expected outputs.
struct ConvertCase
{
  const char* name;
  SoDataSet::DataType in, out;
  bool range;
  double rangeMin, rangeMax;
  bool shift;
  std::vector<double> input, expected;
};

template <typename T>
std::vector<unsigned char> pack(const std::vector<double>& values)
{
  std::vector<unsigned char> bytes(values.size() * sizeof(T));
  for (size_t i = 0; i < values.size(); ++i)
  {
    const T v = static_cast<T>(values[i]);
    std::memcpy(bytes.data() + i * sizeof(T), &v, sizeof(T));
  }
  return bytes;
}

std::vector<unsigned char> packAs(SoDataSet::DataType type, const std::vector<double>& values)
{
  switch (type)
  {
  case SoDataSet::UNSIGNED_BYTE: return pack<uint8_t>(values);
  case SoDataSet::UNSIGNED_SHORT: return pack<uint16_t>(values);
  case SoDataSet::UNSIGNED_INT32: return pack<uint32_t>(values);
  case SoDataSet::SIGNED_BYTE: return pack<int8_t>(values);
  case SoDataSet::SIGNED_SHORT: return pack<int16_t>(values);
  case SoDataSet::SIGNED_INT32: return pack<int32_t>(values);
  case SoDataSet::FLOAT: return pack<float>(values);
  default: return pack<double>(values);
  }
}

double unpackAt(SoDataSet::DataType type, const unsigned char* bytes, size_t i)
{
  return SbDataType(static_cast<SbDataType::DataType>(type)).cast<double>(bytes + i * SoDataSet::dataSize(type));
}

TEST_F(VolumeReader, SampleConversionTable)
{
  using D = SoDataSet;
  const ConvertCase cases[] = {
    {"ShortToByteShifted", D::SIGNED_SHORT, D::UNSIGNED_BYTE, false, 0, 0, true, {-32768, 0, 32767}, {0, 128, 255}},
    {"ByteToShortShifted", D::UNSIGNED_BYTE, D::SIGNED_SHORT, false, 0, 0, true, {0, 255}, {-32768, 32512}},
    {"UShortLowByte", D::UNSIGNED_SHORT, D::UNSIGNED_BYTE, false, 0, 0, false, {0x1234, 0xFFFF}, {0x34, 0xFF}},
    {"SByteToUShort", D::SIGNED_BYTE, D::UNSIGNED_SHORT, false, 0, 0, false, {-128, 127}, {0, 255}},
    {"RescaledToByte", D::UNSIGNED_SHORT, D::UNSIGNED_BYTE, true, 1000, 2000, false, {900, 1000, 1500, 2000, 3000},
     {0, 0, 127, 255, 255}},
    {"RescaledSigned", D::SIGNED_SHORT, D::SIGNED_BYTE, true, -100, 100, false, {-100, 100, 0}, {-128, 127, 0}},
    {"FloatToByte", D::FLOAT, D::UNSIGNED_BYTE, false, 0, 0, false, {3.9, -1.5, 300.0}, {3, 255, 44}},
    {"FloatRescaled", D::FLOAT, D::FLOAT, true, 0, 10, false, {5.0, 20.0, -3.0}, {0.5, 1.0, 0.0}},
    {"ByteToFloat", D::UNSIGNED_BYTE, D::FLOAT, false, 0, 0, false, {200}, {200.0}},
    {"UIntToFloat", D::UNSIGNED_INT32, D::FLOAT, false, 0, 0, false, {4294967295.0}, {4294967296.0}},
    {"ToUInt32Rescaled", D::UNSIGNED_SHORT, D::UNSIGNED_INT32, true, 0, 65535, false, {65535}, {4294967295.0}},
    {"ToInt32Rescaled", D::UNSIGNED_SHORT, D::SIGNED_INT32, true, 0, 65535, false, {0, 65535},
     {-2147483648.0, 2147483647.0}},
    {"FloatToDouble", D::FLOAT, D::DOUBLE, false, 0, 0, false, {1.25, -7.5}, {1.25, -7.5}},
    {"DoubleToDouble", D::DOUBLE, D::DOUBLE, false, 0, 0, false, {0.1, 1e300}, {0.1, 1e300}},
  };
  SoRef<RawReader> reader = new RawReader;
  for (const ConvertCase& c : cases)
  {
    reader->convertDataRange(c.range, c.rangeMin, c.rangeMax);
    std::vector<unsigned char> in = packAs(c.in, c.input);
    std::vector<unsigned char> out(c.expected.size() * size_t(SoDataSet::dataSize(c.out)), 0);
    const bool plainIntegers = !c.range && !SoDataSet::isDataFloat(c.in) && !SoDataSet::isDataFloat(c.out);
    const size_t size = plainIntegers ? in.size() : c.input.size();
    reader->convert(c.in, in.data(), c.out, out.data(), size, c.shift);
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(unpackAt(c.out, out.data(), i), c.expected[i]) << c.name << " sample " << i;
  }

  // 10 bytes of 16-bit input: 5 samples on the plain path, 10 with rescaling.
  std::vector<unsigned char> in = pack<uint16_t>(std::vector<double>(10, 300));
  std::vector<unsigned char> out(10, 0xEE);
  reader->convertDataRange(false, 0, 0);
  reader->convert(SoDataSet::UNSIGNED_SHORT, in.data(), SoDataSet::UNSIGNED_BYTE, out.data(), 10, FALSE);
  EXPECT_EQ(out[4], 300 & 0xFF);
  EXPECT_EQ(out[5], 0xEE);
  reader->convertDataRange(true, 0, 600);
  reader->convert(SoDataSet::UNSIGNED_SHORT, in.data(), SoDataSet::UNSIGNED_BYTE, out.data(), 10, FALSE);
  EXPECT_EQ(out[9], 127);

  // Buffer objects of any kind.
  SoRef<SoCpuBufferObject> source = new SoCpuBufferObject, target = new SoCpuBufferObject;
  source->setSize(4);
  std::memcpy(source->map(SoBufferObject::SET), pack<uint8_t>({0, 1, 2, 255}).data(), 4);
  source->unmap();
  target->setSize(16);
  reader->convertDataRange(false, 0, 0);
  reader->convert(SoDataSet::UNSIGNED_BYTE, source.ptr(), SoDataSet::FLOAT, target.ptr(), 4, FALSE);
  const auto* floats = static_cast<const float*>(target->map(SoBufferObject::READ_ONLY));
  EXPECT_EQ(floats[3], 255.f);
  target->unmap();
}
} // namespace

#include <JZT/tiles/SoCpuBufferFromVolumeReader.h>

namespace
{
TEST_F(VolumeReader, DataSetBuildsTilesFromSubSlices)
{
  RawReader* reader = new RawReader;
  SoDataSet dataSet;
  dataSet.setReader(reader);
  dataSet.setTileDimension(SbVec3i32(2, 2, 2));
  SoJZTTopoOctree topo;
  topo.init(SbVec3i32(4, 3, 2), SbVec3i32(2, 2, 2), 0);
  SoRef<SoCpuBufferObject> buffer = new SoCpuBufferObject;
  // The tile at (2, 2, 0): x 2..3, y 2 only, z 0..1; y 3 lies beyond the volume.
  dataSet.buildTile(topo.getTileID(SbVec3i32(2, 2, 0), 0), buffer);
  ASSERT_EQ(buffer->getSize(), 8u);
  const auto* voxels = static_cast<const unsigned char*>(buffer->map(SoBufferObject::READ_ONLY));
  EXPECT_EQ(std::vector<unsigned char>(voxels, voxels + 8), (std::vector<unsigned char>{22, 23, 0, 0, 122, 123, 0, 0}));
  buffer->unmap();
  // The root: every second voxel along x and y of slice 0.
  dataSet.buildTile(SoJZTTileID(0), buffer);
  voxels = static_cast<const unsigned char*>(buffer->map(SoBufferObject::READ_ONLY));
  EXPECT_EQ(std::vector<unsigned char>(voxels, voxels + 4), (std::vector<unsigned char>{0, 2, 20, 22}));
  buffer->unmap();
}

TEST_F(VolumeReader, ReaderBackedBufferBuildsItsTileOnce)
{
  RawReader* reader = new RawReader;
  SoDataSet dataSet;
  dataSet.setReader(reader);
  dataSet.setTileDimension(SbVec3i32(2, 2, 2));
  SoJZTTopoOctree topo;
  topo.init(SbVec3i32(4, 3, 2), SbVec3i32(2, 2, 2), 0);
  const SoJZTTileID tile = topo.getTileID(SbVec3i32(0, 0, 0), 0);
  SoRef<SoCpuBufferFromVolumeReader> lazy = new SoCpuBufferFromVolumeReader(&dataSet, tile);
  lazy->setSize(8);
  EXPECT_EQ(lazy->getRealSize(), 8u);
  double min, max;
  EXPECT_FALSE(lazy->getMinMax(min, max));
  EXPECT_EQ(reader->subSliceReads, 0); // nothing read before the first mapping
  const auto* first = static_cast<const unsigned char*>(lazy->map(SoBufferObject::READ_ONLY));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first[3], 11);
  EXPECT_EQ(first[7], 111);
  lazy->unmap();
  const int reads = reader->subSliceReads;
  EXPECT_GT(reads, 0);
  lazy->map(SoBufferObject::READ_ONLY);
  lazy->unmap();
  lazy->prefetchBuffer();
  EXPECT_EQ(reader->subSliceReads, reads); // kept, not read again
  EXPECT_TRUE(SoCpuBufferFromVolumeReader::getClassTypeId().isDerivedFrom(SoCpuBufferObject::getClassTypeId()));
}
} // namespace
