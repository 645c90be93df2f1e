// The multi-resolution reader: header parsing and its failures, tiles under every cache policy,
// completion bits, checked tables and files, byte order, CRCs and concurrent reads.
#include <JZT/readers/SoJZTReader.h>
#include <JZT/tiles/SoCpuBufferUniform.h>

#include "JztFileWriter.h"
#include "JztTestUtils.h"

#include <Quillon/SoPreferences.h>
#include <Quillon/SoRef.h>

#include <atomic>
#include <map>
#include <chrono>
#include <cstdlib>
#include <future>
#include <random>
#include <thread>

using qln::jzt::test::ErrorCapture;
using qln::jzt::test::JztVolumeLayout;

namespace
{
class JztReader : public qln::jzt::test::JztModuleTest
{
protected:
  void SetUp() override
  {
    char templ[] = "/tmp/jzt_reader_XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    m_dir = templ;
  }
  void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

  SoRef<SoJZTReader> open(const std::string& header)
  {
    SoRef<SoJZTReader> reader = new SoJZTReader;
    EXPECT_EQ(reader->setFilename(header.c_str()), 0);
    return reader;
  }

  // The voxels of a tile buffer as a reader of any kind of buffer sees them.
  static std::vector<unsigned char> bytesOf(SoBufferObject* buffer, size_t expectedSize)
  {
    std::vector<unsigned char> bytes;
    if (!buffer)
      return bytes;
    const void* data = buffer->map(SoBufferObject::READ_ONLY);
    if (data)
    {
      const size_t size = std::min(buffer->getSize(), expectedSize);
      bytes.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
      buffer->unmap();
    }
    return bytes;
  }

  std::string writeHeader(const std::string& body)
  {
    const std::string path = m_dir + "/h.xml";
    qln::jzt::test::writeFile(path, body);
    return path;
  }

  std::string m_dir;
};

TEST_F(JztReader, HeaderQueries)
{
  // A small volume whose header then announces another size: only the header matters here.
  const std::string header = qln::jzt::test::writeJztVolume(m_dir, JztVolumeLayout{});
  std::string text;
  {
    FILE* f = std::fopen(header.c_str(), "rb");
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
      text.append(chunk, n);
    std::fclose(f);
  }
  text.replace(text.find("<Size>"), text.find("</Size>") - text.find("<Size>"),
               "<Size><U>512</U><V>256</V><W>128</W>");
  text += std::string(64, '\x01'); // binary bytes after the header
  SoRef<SoJZTReader> reader = open(writeHeader(text));
  SbBox3f extent;
  SoDataSet::DataType type = SoDataSet::DOUBLE;
  SbVec3i32 dim;
  EXPECT_EQ(reader->getDataChar(extent, type, dim), SoVolumeReader::RD_NO_ERROR);
  EXPECT_EQ(dim, SbVec3i32(512, 256, 128));
  EXPECT_EQ(type, SoDataSet::UNSIGNED_BYTE);
  EXPECT_EQ(extent, SbBox3f(SbVec3f(-1, -0.5f, -0.25f), SbVec3f(1, 0.5f, 0.25f)));
  SbVec3i32 tile;
  EXPECT_TRUE(reader->getTileSize(tile));
  EXPECT_EQ(tile, SbVec3i32(16, 16, 16));
  EXPECT_TRUE(reader->isLittleEndian());
  EXPECT_EQ(reader->getBorderFlag(), 0);
  EXPECT_EQ(reader->getReaderType(), SoVolumeReader::JZT);
  EXPECT_TRUE(reader->isThreadSafe());
  EXPECT_TRUE(reader->getXmlTag("TileSize").exist());
  EXPECT_STREQ(reader->getXmlTag("TileSize").getFirstChildTag().getText(), "16");
  EXPECT_EQ(SoJZTReader::getClassTypeId().getParent(), SoVolumeReader::getClassTypeId());
}

TEST_F(JztReader, DataTypesUndefinedValuesAndWordFormat)
{
  const std::string common = "<Size><U>8</U><V>8</V><W>8</W></Size><TileSize><U>8</U><V>8</V><W>8</W></TileSize>";
  ErrorCapture errors;
  {
    SoRef<SoJZTReader> reader =
      open(writeHeader("<VolumeInformation>" + common + "<DataType>float64</DataType></VolumeInformation>"));
    ASSERT_EQ(reader->getDatumDescription().size(), 1u);
    EXPECT_EQ(reader->getDatumDescription()[0].type, SoDataSet::UNSIGNED_BYTE);
    EXPECT_TRUE(errors.has("SoJZTReader::readXmlHeader", "Unknown data type float64"));
  }
  {
    SoRef<SoJZTReader> reader = open(writeHeader(
      "<VolumeInformation>" + common +
      "<DataType><Type>short</Type><Num>3</Num><Type>float</Type><Num>1</Num></DataType>"
      "<WordFormat>BigEndian</WordFormat><UndefinedValue>abc</UndefinedValue></VolumeInformation>"));
    const auto datum = reader->getDatumDescription();
    ASSERT_EQ(datum.size(), 2u);
    EXPECT_EQ(datum[0].type, SoDataSet::UNSIGNED_SHORT);
    EXPECT_EQ(datum[0].num, 3);
    EXPECT_EQ(datum[1].type, SoDataSet::FLOAT);
    EXPECT_EQ(reader->getNumBytesPerDatum(), 10);
    EXPECT_FALSE(reader->isLittleEndian());
    EXPECT_FALSE(reader->hasUndefValue());
    EXPECT_TRUE(std::isnan(reader->getUndefinedValue()));
    EXPECT_TRUE(errors.has("SoJZTReader::extractUndefValue", "Bad undefined value format: abc"));
  }
}

TEST_F(JztReader, MalformedHeadersGiveTheirCodes)
{
  const std::string size = "<Size><U>8</U><V>8</V><W>8</W></Size>";
  const std::string tile = "<TileSize><U>8</U><V>8</V><W>8</W></TileSize>";
  const std::string type = "<DataType>byte</DataType>";
  const struct
  {
    const char* name;
    std::string text;
    int code;
    const char* message;
  } cases[] = {
    {"Empty", "", 2, nullptr},
    {"NoClosingTag", "<VolumeInformation>" + size, 2, nullptr},
    {"WrongRoot", "<Other></Other></VolumeInformation>", 3, nullptr},
    {"ParseError", "<VolumeInformation><Size></VolumeInformation>", 5, "SoJZTFileReader: XML Parsing Error"},
    {"NoSize", "<VolumeInformation>" + tile + type + "</VolumeInformation>", 6,
     "SoJZTFileReader: \"Size\" tag not found (volume dimensions)"},
    {"NoTileSize", "<VolumeInformation>" + size + type + "</VolumeInformation>", 6,
     "SoJZTFileReader: \"Size\" tag not found (volume dimensions)"},
    {"NoDataType", "<VolumeInformation>" + size + tile + "</VolumeInformation>", 6,
     "SoJZTFileReader: \"Size\" tag not found (volume dimensions)"},
    {"NegativeBorder", "<VolumeInformation>" + size + tile + type + "<Border>-1</Border></VolumeInformation>", 6,
     "SoJZTFileReader: \"Size\" tag not found (volume dimensions)"},
    {"NoValuePerVoxel", "<VolumeInformation>" + size + tile + "<DataType><Type>byte</Type><Num>-1</Num></DataType></VolumeInformation>",
     6, "SoJZTFileReader: \"Size\" tag not found (volume dimensions)"},
    {"VoxelBeyondAnInt",
     "<VolumeInformation>" + size + tile +
       "<DataType><Type>float</Type><Num>1000000000</Num><Type>byte</Type><Num>1</Num></DataType></VolumeInformation>",
     6, "SoJZTFileReader: \"Size\" tag not found (volume dimensions)"},
    {"MissingDataFile", "<VolumeInformation>" + size + tile + type + "<DataFilename>none.dat</DataFilename></VolumeInformation>", 4, nullptr},
  };
  for (const auto& c : cases)
  {
    ErrorCapture errors;
    SoRef<SoJZTReader> reader = open(writeHeader(c.text));
    SbVec3i32 dim;
    EXPECT_FALSE(reader->getTileSize(dim)) << c.name;
    EXPECT_EQ(reader->getLastError(), c.code) << c.name;
    EXPECT_EQ(reader->getBorderFlag(), -1) << c.name;
    if (c.message)
    {
      EXPECT_TRUE(errors.has("SoJZTReader::readXmlHeader", c.message)) << c.name;
    }
  }
  // A missing header file.
  SoRef<SoJZTReader> missing = new SoJZTReader;
  SbVec3i32 dim;
  EXPECT_FALSE(missing->getTileSize(dim));
  EXPECT_EQ(missing->getLastError(), 1);

  // A completion file that cannot be read: code 7, and the read succeeds.
  SoRef<SoJZTReader> incomplete = open(writeHeader(
    "<VolumeInformation>" + size + tile + type + "<CompletionFilename>gone.bits</CompletionFilename></VolumeInformation>"));
  EXPECT_TRUE(incomplete->getTileSize(dim));
  EXPECT_EQ(incomplete->getLastError(), 7);
}

struct PolicyCase
{
  const char* name;
  int bytesPerVoxel;
  bool compressed;
  bool bigEndian;
  bool crc;
};

class JztReaderPolicies : public JztReader, public ::testing::WithParamInterface<PolicyCase>
{
};

TEST_P(JztReaderPolicies, EveryPolicyGivesTheSameVoxels)
{
  const PolicyCase& c = GetParam();
  if (c.crc)
    SoPreferences::setBool("JZT_COMPRESS_CHECK_CRC32", TRUE);
  JztVolumeLayout layout;
  layout.bytesPerVoxel = c.bytesPerVoxel;
  layout.compressed = c.compressed;
  layout.bigEndian = c.bigEndian;
  layout.uniformTiles = {5};
  layout.unwrittenTiles = {7};
  layout.withCompletion = true;
  layout.defaultValue = 4;
  const std::string header = qln::jzt::test::writeJztVolume(m_dir, layout);
  SoJZTTopoOctree topo;
  topo.init(layout.dim, layout.tile, 0);
  const size_t tileBytes = size_t(16 * 16 * 16) * size_t(c.bytesPerVoxel);

  ErrorCapture errors;
  for (auto policy : {SoJZTResourceParameters::NONE, SoJZTResourceParameters::LOWRES_ONLY, SoJZTResourceParameters::ALL})
  {
    SoRef<SoJZTReader> reader = open(header);
    reader->setTileCachePolicy(policy);
    ASSERT_EQ(reader->getNumFileIds(), topo.getNumFileIDs());
    for (int f = 0; f < topo.getNumFileIDs(); ++f)
    {
      SoRef<SoBufferObject> tile = reader->readTile(f, topo.getTilePos(topo.getTileID(f)));
      ASSERT_NE(tile.ptr(), nullptr) << c.name << " policy " << policy << " tile " << f;
      EXPECT_EQ(tile->getSize(), tileBytes);
      std::vector<unsigned char> expected = qln::jzt::test::tileVoxels(layout, f);
      if (f == 7) // never written: the default value
        for (size_t v = 0; v < expected.size(); v += size_t(c.bytesPerVoxel))
        {
          expected[v] = 4;
          if (c.bytesPerVoxel == 2)
            expected[v + 1] = 0;
        }
      EXPECT_EQ(bytesOf(tile, tileBytes), expected) << c.name << " policy " << policy << " tile " << f;
      if (f == 5 || f == 7)
      {
        EXPECT_TRUE(tile->isOfType(SoCpuBufferUniform::getClassTypeId()));
      }
    }
  }
  EXPECT_TRUE(errors.posts.empty()) << errors.posts.front().message;
  SoPreferences::setValue("JZT_COMPRESS_CHECK_CRC32", nullptr);
}

INSTANTIATE_TEST_SUITE_P(Layouts, JztReaderPolicies,
                         ::testing::Values(PolicyCase{"PlainBytes", 1, false, false, false},
                                           PolicyCase{"GzipBytesWithCrc", 1, true, false, true},
                                           PolicyCase{"PlainShortsBigEndian", 2, false, true, false},
                                           PolicyCase{"GzipShortsBigEndian", 2, true, true, true}),
                         [](const ::testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

TEST_F(JztReader, BigEndianReadsLikeItsLittleEndianTwin)
{
  for (bool compressed : {false, true})
  {
    JztVolumeLayout little, big;
    little.bytesPerVoxel = big.bytesPerVoxel = 2;
    little.compressed = big.compressed = compressed;
    big.bigEndian = true;
    const std::string littleDir = m_dir + "/little", bigDir = m_dir + "/big";
    ::mkdir(littleDir.c_str(), 0777);
    ::mkdir(bigDir.c_str(), 0777);
    SoRef<SoJZTReader> a = open(qln::jzt::test::writeJztVolume(littleDir, little));
    SoRef<SoJZTReader> b = open(qln::jzt::test::writeJztVolume(bigDir, big));
    for (int f = 0; f < a->getNumFileIds(); f += 3)
    {
      SoRef<SoBufferObject> ta = a->readTile(f, SbBox3i32()), tb = b->readTile(f, SbBox3i32());
      EXPECT_EQ(bytesOf(ta, 8192), bytesOf(tb, 8192)) << f;
    }
  }
}

TEST_F(JztReader, CorruptTablesAndTruncatedFilesAreErrors)
{
  SoPreferences::setBool("JZT_COMPRESS_CHECK_CRC32", TRUE);
  JztVolumeLayout layout;
  layout.compressed = true;
  layout.withMinMax = false;
  const std::string header = qln::jzt::test::writeJztVolume(m_dir, layout);
  const std::string dataPath = m_dir + "/vol.dat";
  std::string data;
  {
    FILE* f = std::fopen(dataPath.c_str(), "rb");
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
      data.append(chunk, n);
    std::fclose(f);
  }
  const auto withData = [&](const std::string& content) {
    qln::jzt::test::writeFile(dataPath, content);
    return open(header);
  };
  ErrorCapture errors;
  {
    std::string corrupt = data;
    const int64_t farAway = int64_t(1) << 40;
    std::memcpy(&corrupt[24 * 3], &farAway, 8); // tile 3 beyond the file
    const int64_t negative = -1;
    std::memcpy(&corrupt[24 * 4 + 8], &negative, 8); // tile 4 with a negative size
    SoRef<SoJZTReader> reader = withData(corrupt);
    for (auto policy : {SoJZTResourceParameters::NONE, SoJZTResourceParameters::ALL})
    {
      reader->setTileCachePolicy(policy);
      EXPECT_EQ(reader->readTile(3, SbBox3i32()), nullptr);
      EXPECT_EQ(reader->readTile(4, SbBox3i32()), nullptr);
      SoRef<SoBufferObject> fine = reader->readTile(2, SbBox3i32());
      EXPECT_EQ(bytesOf(fine, 4096), qln::jzt::test::tileVoxels(layout, 2));
    }
    EXPECT_EQ(reader->readTile(-1, SbBox3i32()), nullptr);
    EXPECT_EQ(reader->readTile(reader->getNumFileIds(), SbBox3i32()), nullptr);
  }
  {
    // A flipped byte inside tile 1's stream: a CRC error, no data.
    std::string corrupt = data;
    int64_t offset;
    std::memcpy(&offset, &corrupt[24 * 1], 8);
    corrupt[size_t(offset) + 40] = static_cast<char>(corrupt[size_t(offset) + 40] ^ 0x5A);
    SoRef<SoJZTReader> reader = withData(corrupt);
    errors.posts.clear();
    for (auto policy : {SoJZTResourceParameters::NONE, SoJZTResourceParameters::ALL})
    {
      reader->setTileCachePolicy(policy);
      EXPECT_EQ(reader->readTile(1, SbBox3i32()), nullptr);
    }
    EXPECT_FALSE(errors.posts.empty());
  }
  {
    // The data file cut in the middle of the last tiles.
    SoRef<SoJZTReader> reader = withData(data.substr(0, data.size() - 700));
    const int last = reader->getNumFileIds() - 1;
    EXPECT_EQ(reader->readTile(last, SbBox3i32()), nullptr);
    unsigned char buffer[4096];
    unsigned char* out = buffer;
    EXPECT_FALSE(reader->readTile(last, out, SbBox3i32()));
  }
  {
    // A table cut short: no record can be trusted.
    SoRef<SoJZTReader> reader = withData(data.substr(0, 100));
    EXPECT_EQ(reader->readTile(0, SbBox3i32()), nullptr);
  }
  SoPreferences::setValue("JZT_COMPRESS_CHECK_CRC32", nullptr);
}

TEST_F(JztReader, EightThreadsReadTheSameBytesAsOne)
{
  JztVolumeLayout layout;
  layout.compressed = true;
  layout.bytesPerVoxel = 2;
  const std::string header = qln::jzt::test::writeJztVolume(m_dir, layout);
  SoRef<SoJZTReader> reader = open(header);
  reader->setTileCachePolicy(SoJZTResourceParameters::ALL);
  const int numTiles = reader->getNumFileIds();
  std::vector<std::vector<unsigned char>> serial;
  for (int f = 0; f < numTiles; ++f)
  {
    SoRef<SoBufferObject> tile = reader->readTile(f, SbBox3i32());
    serial.push_back(bytesOf(tile, 8192));
  }
  std::atomic<int> mismatches{0};
  // A fresh reader: the first reads also race for the header.
  reader = open(header);
  reader->setTileCachePolicy(SoJZTResourceParameters::NONE);
  auto work = std::async(std::launch::async, [&] {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&, t] {
        std::mt19937 generator(static_cast<unsigned>(t));
        for (int i = 0; i < 200; ++i)
        {
          const int f = int(generator() % unsigned(numTiles));
          SoRef<SoBufferObject> tile = reader->readTile(f, SbBox3i32());
          if (bytesOf(tile, 8192) != serial[size_t(f)])
            ++mismatches;
        }
      });
    for (std::thread& thread : threads)
      thread.join();
  });
  ASSERT_EQ(work.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "reader threads hang";
  EXPECT_EQ(mismatches, 0);
}
} // namespace

#include <JZT/readers/SoVRJztFileReader.h>

namespace
{
TEST_F(JztReader, RegistryHandsOutTheFileReaderForJztAndLda)
{
  qln::jzt::test::writeJztVolume(m_dir, JztVolumeLayout{});
  for (const char* name : {"A.JZT", "b.lda"})
  {
    const std::string path = m_dir + "/" + name;
    std::rename((m_dir + "/vol.xml").c_str(), path.c_str());
    SoVolumeReader* reader = SoVolumeReader::getAppropriateReader(path.c_str());
    ASSERT_NE(reader, nullptr) << name;
    reader->ref();
    EXPECT_EQ(reader->getTypeId(), SoVRJztFileReader::getClassTypeId());
    SbVec3i32 tile;
    EXPECT_TRUE(reader->getTileSize(tile));
    reader->unref();
    std::rename(path.c_str(), (m_dir + "/vol.xml").c_str());
  }
  ErrorCapture errors;
  EXPECT_EQ(SoVolumeReader::getAppropriateReader((m_dir + "/vol.xml").c_str()), nullptr);
  EXPECT_TRUE(errors.posts.empty());
}

TEST_F(JztReader, ExtendedHeaderRangeHistogramAndCustomTags)
{
  JztVolumeLayout layout;
  layout.extraTags = "<Min>3</Min><Max>250</Max><NumSignificantBits>8</NumSignificantBits>"
                   "<Histogram><V>3</V><N>10</N><V>7</V><N>5</N></Histogram><Comment>kept</Comment>";
  SoRef<SoVRJztFileReader> reader = new SoVRJztFileReader;
  ASSERT_EQ(reader->setFilename(qln::jzt::test::writeJztVolume(m_dir, layout).c_str()), 0);
  SbBox3f extent;
  SoDataSet::DataType type;
  SbVec3i32 dim;
  EXPECT_EQ(reader->getDataChar(extent, type, dim), SoVolumeReader::RD_NO_ERROR);
  EXPECT_EQ(extent, SbBox3f(SbVec3f(-0.5f, -0.5f, -0.5f), SbVec3f(0.5f, 0.5f, 0.5f)));
  double min = 0, max = 0;
  EXPECT_TRUE(reader->getMinMax(min, max));
  EXPECT_EQ(min, 3);
  EXPECT_EQ(max, 250);
  std::vector<int64_t> histogram;
  EXPECT_TRUE(reader->getHistogram(histogram));
  ASSERT_EQ(histogram.size(), 256u);
  EXPECT_EQ(histogram[3], 10);
  EXPECT_EQ(histogram[7], 5);
  EXPECT_EQ(histogram[4], 0);
  std::vector<double> values{42.};
  EXPECT_TRUE(reader->getHistogramAndValues(histogram, values));
  EXPECT_EQ(values.front(), 42.);
  EXPECT_EQ(values[1 + 7], 7.);

  EXPECT_TRUE(reader->isTagCustom("Comment"));
  EXPECT_FALSE(reader->isTagCustom("Size"));
  FILE* out = std::tmpfile();
  reader->saveCustomsTags(out);
  std::rewind(out);
  char text[512] = {};
  std::fread(text, 1, sizeof text - 1, out);
  std::fclose(out);
  EXPECT_NE(std::strstr(text, "<Comment>kept</Comment>"), nullptr);
  EXPECT_EQ(std::strstr(text, "TileSize"), nullptr);

  qln::jzt::test::writeJztVolume(m_dir, JztVolumeLayout{});
  SoRef<SoVRJztFileReader> noRange = new SoVRJztFileReader;
  noRange->setFilename((m_dir + "/vol.xml").c_str());
  EXPECT_FALSE(noRange->getMinMax(min, max));
  EXPECT_FALSE(noRange->getHistogram(histogram));
}

TEST_F(JztReader, SubSlicesAssembleFullResolutionTiles)
{
  JztVolumeLayout layout;
  layout.compressed = true;
  qln::jzt::test::writeJztVolume(m_dir, layout);
  SoRef<SoVRJztFileReader> reader = new SoVRJztFileReader;
  ASSERT_EQ(reader->setFilename((m_dir + "/vol.xml").c_str()), 0);
  SoJZTTopoOctree topo;
  topo.init(layout.dim, layout.tile, 0);
  const auto voxelAt = [&](int x, int y, int z) {
    const SoJZTTileID tile = topo.getTileID(SbVec3i32(x, y, z), 0);
    const SbVec3i32 origin = topo.getTileOrigin(tile.getID());
    const std::vector<unsigned char> voxels = qln::jzt::test::tileVoxels(layout, topo.getFileID(tile));
    return voxels[size_t(x - origin[0]) + 16 * (size_t(y - origin[1]) + 16 * size_t(z - origin[2]))];
  };
  const SbBox2i32 box(SbVec2i32(5, 3), SbVec2i32(37, 35)); // crosses tile columns and rows
  for (int slice : {0, 17, 19})
  {
    std::vector<unsigned char> out(33 * 33, 0xEE);
    reader->getSubSlice(box, slice, out.data());
    for (int y = 3; y <= 35; ++y)
      for (int x = 5; x <= 37; ++x)
        ASSERT_EQ(out[size_t(x - 5) + 33 * size_t(y - 3)], voxelAt(x, y, slice)) << x << "," << y << "," << slice;
  }
  // Converted to float on request.
  reader->setOutputDataType(TRUE, SoDataSet::FLOAT);
  SbBox3f extent;
  SoDataSet::DataType type;
  SbVec3i32 dim;
  reader->getDataChar(extent, type, dim);
  EXPECT_EQ(type, SoDataSet::FLOAT);
  std::vector<float> floats(4);
  reader->getSubSlice(SbBox2i32(SbVec2i32(0, 0), SbVec2i32(1, 1)), 2, floats.data());
  EXPECT_EQ(floats[3], float(voxelAt(1, 1, 2)));
  EXPECT_EQ(floats[0], float(voxelAt(0, 0, 2)));
}
} // namespace

#include <JZTP/readers/SoSimplexNoise.h>

namespace
{
TEST_F(JztReader, SyntheticLevelValues)
{
  SoRef<SoJZTReader> reader = open(writeHeader(
    "<VolumeInformation><Size><U>1024</U><V>1024</V><W>1024</W></Size>"
    "<TileSize><U>128</U><V>128</V><W>128</W></TileSize><DataType>byte</DataType>"
    "<DataFilename>nowhere.dat</DataFilename><FakeData/></VolumeInformation>"));
  ASSERT_TRUE(reader->isFakeData()); // the data file is not needed
  const struct
  {
    int span;
    double value;
  } levels[] = {{128, 255}, {256, 170}, {512, 85}, {1024, 1}};
  for (const auto& l : levels)
    EXPECT_EQ(reader->getFakeValue(SbBox3i32(SbVec3i32(0, 0, 0), SbVec3i32(l.span - 1, l.span - 1, l.span - 1))),
              l.value)
      << l.span;
  SoRef<SoBufferObject> root = reader->readTile(0, SbBox3i32(SbVec3i32(0, 0, 0), SbVec3i32(1023, 1023, 1023)));
  ASSERT_TRUE(root->isOfType(SoCpuBufferUniform::getClassTypeId()));
  EXPECT_EQ(static_cast<SoCpuBufferUniform*>(root.ptr())->getValue(), 1);
  EXPECT_EQ(reader->getTileMinMax(0)[0], reader->getTileMinMax(0)[1]); // uniform for the tile loading
  std::vector<unsigned char> tile(128 * 128 * 128);
  unsigned char* data = tile.data();
  EXPECT_TRUE(reader->readTile(1, data, SbBox3i32(SbVec3i32(0, 0, 0), SbVec3i32(511, 511, 511))));
  EXPECT_EQ(tile.front(), 85);
  EXPECT_EQ(tile.back(), 85);
}

TEST_F(JztReader, SyntheticNoise)
{
  EXPECT_EQ(SoSimplexNoise::noise(0, 0, 0), 0.);
  const std::string common = "<Size><U>64</U><V>64</V><W>64</W></Size><TileSize><U>32</U><V>32</V><W>32</W></TileSize>"
                             "<FakeData Type=\"Perlin\" NumOctaves=\"4\" Persistence=\"0.5\"/>";
  {
    SoRef<SoJZTReader> bytes =
      open(writeHeader("<VolumeInformation>" + common + "<DataType>byte</DataType></VolumeInformation>"));
    SoJZTTopoOctree topo;
    topo.init(SbVec3i32(64, 64, 64), SbVec3i32(32, 32, 32), 0);
    SoRef<SoBufferObject> a = bytes->readTile(1, topo.getTilePos(topo.getTileID(1)));
    SoRef<SoBufferObject> b = bytes->readTile(2, topo.getTilePos(topo.getTileID(2)));
    const std::vector<unsigned char> va = bytesOf(a, 32768), vb = bytesOf(b, 32768);
    EXPECT_NE(va, vb); // positions in the volume, not in the tile
    EXPECT_GT(*std::max_element(va.begin(), va.end()), *std::min_element(va.begin(), va.end()));
  }
  {
    SoRef<SoJZTReader> ints =
      open(writeHeader("<VolumeInformation>" + common + "<DataType>signed_integer32</DataType></VolumeInformation>"));
    std::vector<int32_t> samples(32 * 32 * 32);
    unsigned char* data = reinterpret_cast<unsigned char*>(samples.data());
    ints->readTile(0, data, SbBox3i32());
    EXPECT_LT(*std::min_element(samples.begin(), samples.end()), 0);
    EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 0);
  }
  {
    SoRef<SoJZTReader> floats =
      open(writeHeader("<VolumeInformation>" + common + "<DataType>float</DataType></VolumeInformation>"));
    std::vector<float> samples(32 * 32 * 32);
    unsigned char* data = reinterpret_cast<unsigned char*>(samples.data());
    floats->readTile(3, data, SbBox3i32());
    EXPECT_GE(*std::min_element(samples.begin(), samples.end()), 0.f);
    EXPECT_LE(*std::max_element(samples.begin(), samples.end()), 1.f);
  }
}
} // namespace

#include <JZT/readers/SoRetilingReader.h>

namespace
{
// Voxel values of a reader's tiles at any level, looked up by full-resolution position.
class SourceVoxels
{
public:
  SourceVoxels(SoVolumeReader* reader, const SbVec3i32& dim, const SbVec3i32& tile) : m_reader(reader)
  {
    m_topo.init(dim, tile, 0);
    m_tile = tile;
  }
  int levelMax() const { return m_topo.getLevelMax(); }
  // The voxel at full-resolution position pos in the source tile of resolution r.
  unsigned char at(const SbVec3i32& pos, int r)
  {
    const SoJZTTileID id = m_topo.getTileID(pos, r);
    const int file = m_topo.getFileID(id);
    auto& bytes = m_cache[file];
    if (bytes.empty())
    {
      SoRef<SoBufferObject> buffer = m_reader->readTile(file, m_topo.getTilePos(id));
      bytes.assign(static_cast<const unsigned char*>(buffer->map(SoBufferObject::READ_ONLY)),
                   static_cast<const unsigned char*>(buffer->map(SoBufferObject::READ_ONLY)) + buffer->getSize());
      buffer->unmap();
      buffer->unmap();
    }
    const SbVec3i32 origin = m_topo.getTileOrigin(id.getID());
    size_t index = 0;
    for (int a = 2; a >= 0; --a)
      index = index * size_t(m_tile[a]) + size_t((pos[a] - origin[a]) >> r);
    return bytes[index];
  }

private:
  SoVolumeReader* m_reader;
  SoJZTTopoOctree m_topo;
  SbVec3i32 m_tile;
  std::map<int, std::vector<unsigned char>> m_cache;
};

TEST_F(JztReader, RetilingReaderCopiesAndDecimatesSourceTiles)
{
  JztVolumeLayout layout;
  layout.compressed = true;
  const std::string header = qln::jzt::test::writeJztVolume(m_dir, layout);
  SoRef<SoVRJztFileReader> source = new SoVRJztFileReader;
  ASSERT_EQ(source->setFilename(header.c_str()), 0);
  SourceVoxels voxels(source, layout.dim, layout.tile);

  for (int side : {32, 8})
  {
    SoRef<SoRetilingReader> retiling = new SoRetilingReader;
    retiling->srcReader.setValue(source.ptr());
    retiling->tileDimension.setValue(side, side, side);
    EXPECT_TRUE(retiling->isActive());
    SbVec3i32 tile;
    ASSERT_TRUE(retiling->getTileSize(tile));
    EXPECT_EQ(tile, SbVec3i32(side, side, side));
    SoJZTTopoOctree dst;
    dst.init(layout.dim, tile, 0);
    for (int f = 0; f < dst.getNumFileIDs(); ++f)
    {
      const SoJZTTileID id = dst.getTileID(f);
      const SbBox3i32 box = dst.getTilePos(id);
      const int rd = dst.getLevelMax() - dst.level(id);
      const int rs = std::min(rd, voxels.levelMax());
      SoRef<SoBufferObject> built = retiling->readTile(f, box);
      ASSERT_NE(built.ptr(), nullptr) << side << " tile " << f;
      const std::vector<unsigned char> bytes = bytesOf(built, size_t(side) * side * side);
      for (int k = 0; k < side; ++k)
        for (int j = 0; j < side; ++j)
          for (int i = 0; i < side; ++i)
          {
            const SbVec3i32 pos(box.getMin()[0] + (i << rd), box.getMin()[1] + (j << rd), box.getMin()[2] + (k << rd));
            const bool inside = pos[0] < layout.dim[0] && pos[1] < layout.dim[1] && pos[2] < layout.dim[2];
            const unsigned char expected = inside ? voxels.at(pos, rs) : 0;
            ASSERT_EQ(bytes[size_t(i) + size_t(side) * (size_t(j) + size_t(side) * size_t(k))], expected)
              << "side " << side << " tile " << f << " voxel " << i << "," << j << "," << k;
          }
    }
  }

  SoRef<SoRetilingReader> same = new SoRetilingReader;
  same->srcReader.setValue(source.ptr());
  same->tileDimension.setValue(16, 16, 16);
  EXPECT_FALSE(same->isActive());
  SoRef<SoBufferObject> direct = same->readTile(3, SbBox3i32());
  EXPECT_EQ(bytesOf(direct, 4096), qln::jzt::test::tileVoxels(layout, 3));

  SoRef<SoRetilingReader> orphan = new SoRetilingReader;
  SbBox3f extent;
  SoDataSet::DataType type;
  SbVec3i32 dim;
  EXPECT_EQ(orphan->getDataChar(extent, type, dim), SoVolumeReader::RD_INVALID_DATA_ERROR);
  EXPECT_EQ(orphan->readTile(0, SbBox3i32()), nullptr);
}

TEST_F(JztReader, RetilingKeepsUniformTilesUniformAndCombinesRanges)
{
  JztVolumeLayout layout;
  for (int f = 0; f < 23; ++f)
    layout.uniformTiles.insert(f);
  SoRef<SoVRJztFileReader> source = new SoVRJztFileReader;
  ASSERT_EQ(source->setFilename(qln::jzt::test::writeJztVolume(m_dir, layout).c_str()), 0);
  SoRef<SoRetilingReader> retiling = new SoRetilingReader;
  retiling->srcReader.setValue(source.ptr());
  retiling->tileDimension.setValue(32, 32, 32);
  SoJZTTopoOctree dst;
  dst.init(layout.dim, SbVec3i32(32, 32, 32), 0);
  for (int f = 0; f < dst.getNumFileIDs(); ++f)
  {
    SoRef<SoBufferObject> tile = retiling->readTile(f, dst.getTilePos(dst.getTileID(f)));
    ASSERT_TRUE(tile->isOfType(SoCpuBufferUniform::getClassTypeId())) << f;
    EXPECT_EQ(static_cast<SoCpuBufferUniform*>(tile.ptr())->getValue(), 9);
    EXPECT_EQ(tile->getSize(), 32u * 32 * 32);
    EXPECT_EQ(retiling->getTileMinMax(f), SbVec2d(9, 9));
  }
  retiling->tileDimension.setValue(24, 24, 24); // not a power-of-two multiple: no range
  EXPECT_EQ(retiling->getTileMinMax(0), SbVec2d(DBL_MAX, -DBL_MAX));
}
} // namespace

#include <JZT/readers/SoVRJztFileBorderReader.h>

namespace
{
TEST_F(JztReader, BorderReaderPresentsABorderlessVolume)
{
  JztVolumeLayout layout;
  layout.dim = SbVec3i32(100, 40, 20);
  layout.border = 1;
  layout.withMinMax = false;
  layout.field = [](const SbVec3i32& p) { return unsigned(p[0] + p[1] + p[2]); };
  const std::string header = qln::jzt::test::writeJztVolume(m_dir, layout);
  SoRef<SoVRJztFileBorderReader> reader = new SoVRJztFileBorderReader;
  ASSERT_EQ(reader->setFilename(header.c_str()), 0);
  EXPECT_EQ(reader->getBorderFlag(), 0);
  SbVec3i32 tile;
  ASSERT_TRUE(reader->getTileSize(tile));
  EXPECT_EQ(tile, SbVec3i32(16, 16, 16));

  SoJZTTopoOctree borderless;
  borderless.init(layout.dim, tile, 0);
  for (auto method : {SoVRJztFileBorderReader::DECIMATION, SoVRJztFileBorderReader::AVERAGE})
  {
    reader->setBuildTileMethod(method);
    for (int f = 0; f < borderless.getNumFileIDs(); ++f)
    {
      const SoJZTTileID id = borderless.getTileID(f);
      const SbBox3i32 box = borderless.getTilePos(id);
      const int s = borderless.getLevelMax() - borderless.level(id);
      std::vector<unsigned char> out(16 * 16 * 16, 0);
      reader->readTile(f, SbBox3i32(), out.data());
      for (int k = 0; k < 16; ++k)
        for (int j = 0; j < 16; ++j)
          for (int i = 0; i < 16; ++i)
          {
            const SbVec3i32 pos(box.getMin()[0] + (i << s), box.getMin()[1] + (j << s), box.getMin()[2] + (k << s));
            if (pos[0] >= layout.dim[0] || pos[1] >= layout.dim[1] || pos[2] >= layout.dim[2])
              continue;
            const int value = out[size_t(i) + 16 * (size_t(j) + 16 * size_t(k))];
            const int expected = pos[0] + pos[1] + pos[2];
            if (s == 0)
              ASSERT_EQ(value, expected) << "tile " << f << " voxel " << i << "," << j << "," << k;
            else // resampled from coarser stored tiles of the same field
              ASSERT_LE(std::abs(value - expected), 3 * (2 << s) + 2)
                << "method " << method << " tile " << f << " level step " << s << " voxel " << i << "," << j << "," << k;
          }
    }
  }
  // The buffer form holds the same finest tile.
  const int finest = borderless.getFileID(borderless.getTileID(SbVec3i32(20, 20, 0), 0));
  SoRef<SoBufferObject> buffer = reader->readTile(finest, SbBox3i32());
  const std::vector<unsigned char> bytes = bytesOf(buffer, 4096);
  ASSERT_EQ(bytes.size(), 4096u);
  EXPECT_EQ(bytes[0], 16 + 16 + 0);
}

TEST_F(JztReader, SlicesOfATileLargerThanTheDataFileAreRefused)
{
  // A short header announcing 4 TiB tiles over a data file of a few bytes.
  const std::string header = writeHeader(
    "<VolumeInformation><Size><U>20000</U><V>20000</V><W>20000</W></Size>"
    "<TileSize><U>16384</U><V>16384</V><W>16384</W></TileSize><DataType>byte</DataType>"
    "<DataFilename>vol.dat</DataFilename></VolumeInformation>");
  qln::jzt::test::writeFile(m_dir + "/vol.dat", "abcd");
  ErrorCapture errors;
  SoRef<SoJZTReader> reader = open(header);
  SbVec3i32 tile;
  ASSERT_TRUE(reader->getTileSize(tile));
  std::vector<unsigned char> slice(64);
  unsigned char* out = slice.data();
  EXPECT_FALSE(reader->readZSliceInTile(0, out, SbBox3i32(), 0));
  EXPECT_FALSE(reader->readXSliceInTile(0, out, SbBox3i32(), 0));
  EXPECT_FALSE(reader->readXTraceInTile(0, out, SbBox3i32(), SbVec2i32(0, 0)));
  EXPECT_TRUE(errors.has("SoJZTReader::readTile", "Tile 0 lies beyond the end of the data file"));
}

TEST_F(JztReader, BorderReaderOfAOneVoxelDeepFileWithABorder)
{
  // The border is as deep as the thin volume's tiles.
  const std::string header = writeHeader(
    "<VolumeInformation><Size><U>20</U><V>18</V><W>1</W></Size><TileSize><U>8</U><V>8</V><W>8</W></TileSize>"
    "<DataType>byte</DataType><DataFilename>vol.dat</DataFilename><Border>1</Border></VolumeInformation>");
  qln::jzt::test::writeFile(m_dir + "/vol.dat", std::string(4096, '\x05'));
  ErrorCapture errors;
  SoRef<SoVRJztFileBorderReader> reader = new SoVRJztFileBorderReader;
  ASSERT_EQ(reader->setFilename(header.c_str()), 0);
  EXPECT_TRUE(errors.has("SoJZTTopoOctree::init", "Tile dimension is inferior to border size"));
  SbVec3i32 tile;
  ASSERT_TRUE(reader->getTileSize(tile));
  EXPECT_EQ(tile, SbVec3i32(8, 8, 8));
}

TEST_F(JztReader, BorderReaderKeepsStoredBoxesWithinTheirTiles)
{
  // Tiles narrower than deep: the stored tile boxes of the finest level reach one voxel past
  // the tiles along Z.
  const std::string header = writeHeader(
    "<VolumeInformation><Size><U>20</U><V>18</V><W>10</W></Size><TileSize><U>6</U><V>8</V><W>8</W></TileSize>"
    "<DataType>byte</DataType><DataFilename>vol.dat</DataFilename><Border>1</Border></VolumeInformation>");
  const size_t tileBytes = 6 * 8 * 8;
  std::string data;
  for (int f = 0; f < 29; ++f)
    data.append(tileBytes, char(f));
  qln::jzt::test::writeFile(m_dir + "/vol.dat", data);
  SoRef<SoVRJztFileBorderReader> reader = new SoVRJztFileBorderReader;
  ASSERT_EQ(reader->setFilename(header.c_str()), 0);
  ASSERT_EQ(reader->getNumFileIds(), 29);
  SoJZTTopoOctree borderless;
  borderless.init(SbVec3i32(20, 18, 10), SbVec3i32(6, 8, 8), 0);
  for (int f = 0; f < borderless.getNumFileIDs(); ++f)
  {
    std::vector<unsigned char> out(tileBytes + 16, 0xAB);
    reader->readTile(f, SbBox3i32(), out.data());
    for (size_t guard = tileBytes; guard < out.size(); ++guard)
      ASSERT_EQ(out[guard], 0xAB) << "tile " << f;
    SoRef<SoBufferObject> buffer = reader->readTile(f, SbBox3i32());
    EXPECT_TRUE(buffer.ptr() != nullptr) << f;
  }
}

TEST_F(JztReader, BorderReaderOfABorderlessFileIsTheFileReader)
{
  JztVolumeLayout layout;
  const std::string header = qln::jzt::test::writeJztVolume(m_dir, layout);
  SoRef<SoVRJztFileBorderReader> reader = new SoVRJztFileBorderReader;
  ASSERT_EQ(reader->setFilename(header.c_str()), 0);
  for (int f = 0; f < 23; f += 4)
  {
    SoRef<SoBufferObject> direct = reader->readTile(f, SbBox3i32());
    EXPECT_EQ(bytesOf(direct, 4096), qln::jzt::test::tileVoxels(layout, f)) << f;
    std::vector<unsigned char> assembled(4096, 0);
    reader->readTile(f, SbBox3i32(), assembled.data());
    if (f >= 5) // finest-level tiles are copies of the stored ones
    {
      EXPECT_EQ(assembled, qln::jzt::test::tileVoxels(layout, f)) << f;
    }
  }
  SoRef<SoVRJztFileBorderReader> missing = new SoVRJztFileBorderReader;
  EXPECT_EQ(missing->setFilename((m_dir + "/absent.jzt").c_str()), SoVolumeReader::RD_FILE_NOT_FOUND_ERROR);
}
} // namespace

namespace
{
TEST_F(JztReader, OlderIndexedLayoutDecodesUnderEveryPolicy)
{
  // Plain data first, then rewritten as zlib streams padded to 512 with a ".idx" index.
  JztVolumeLayout layout;
  layout.withMinMax = false;
  layout.extraTags = "<Compression>1</Compression>";
  const std::string header = qln::jzt::test::writeJztVolume(m_dir, layout);
  std::string data;
  std::vector<uint32_t> index;
  for (int f = 0; f < 23; ++f)
  {
    const std::vector<unsigned char> voxels = qln::jzt::test::tileVoxels(layout, f);
    std::vector<unsigned char> stream(compressBound(voxels.size()));
    uLongf length = stream.size();
    compress2(stream.data(), &length, voxels.data(), voxels.size(), 3);
    data.append(reinterpret_cast<const char*>(stream.data()), length);
    data.append((512 - data.size() % 512) % 512, '\0');
    index.push_back(uint32_t(data.size() / 512));
  }
  qln::jzt::test::writeFile(m_dir + "/vol.dat", data);
  qln::jzt::test::writeFile(m_dir + "/vol.dat.idx",
                            std::string(reinterpret_cast<const char*>(index.data()), index.size() * 4));
  ErrorCapture errors;
  for (auto policy : {SoJZTResourceParameters::NONE, SoJZTResourceParameters::ALL})
  {
    SoRef<SoJZTReader> reader = open(header);
    reader->setTileCachePolicy(policy);
    for (int f = 0; f < 23; ++f)
    {
      SoRef<SoBufferObject> tile = reader->readTile(f, SbBox3i32());
      EXPECT_EQ(bytesOf(tile, 4096), qln::jzt::test::tileVoxels(layout, f)) << policy << " " << f;
    }
  }
  EXPECT_TRUE(errors.posts.empty());
  // An index one entry short.
  qln::jzt::test::writeFile(m_dir + "/vol.dat.idx",
                            std::string(reinterpret_cast<const char*>(index.data()), (index.size() - 1) * 4));
  SoRef<SoJZTReader> reader = open(header);
  EXPECT_EQ(reader->readTile(22, SbBox3i32()), nullptr);
  EXPECT_TRUE(errors.has("SoJZTReader::oldGetOffsetAndSize", "SoJZTReader: out of bound index request 22"));
}
} // namespace

#include <JZT/tiles/SoCpuBufferBitSet.h>

namespace
{
TEST_F(JztReader, BitSetVolumesReadAsBitSetTiles)
{
  for (int kind = 0; kind < 3; ++kind)
  {
    const bool compressed = kind > 0;
    if (kind == 2)
      SoPreferences::setBool("JZT_COMPRESS_CHECK_CRC32", TRUE);
    JztVolumeLayout layout;
    layout.bitSet = true;
    layout.compressed = compressed;
    const std::string header = qln::jzt::test::writeJztVolume(m_dir, layout);
    SoRef<SoJZTReader> reader = open(header);
    ErrorCapture errors;
    int bitSets = 0;
    for (int f = 0; f < 23; ++f)
    {
      SoRef<SoBufferObject> tile = reader->readTile(f, SbBox3i32());
      ASSERT_NE(tile.ptr(), nullptr) << f;
      if (tile->isOfType(SoCpuBufferBitSet::getClassTypeId()))
      {
        ++bitSets;
        EXPECT_EQ(static_cast<SoCpuBufferBitSet*>(tile.ptr())->getBitSetData()->getSize(), 4096u / 8);
      }
      EXPECT_EQ(bytesOf(tile, 4096), qln::jzt::test::tileVoxels(layout, f)) << "compressed " << compressed << " tile " << f;
    }
    EXPECT_GT(bitSets, 0);
    EXPECT_EQ(reader->getTileCachePolicy(), SoJZTResourceParameters::NONE);
    EXPECT_TRUE(errors.has("SoJZTReader::readTile", "tileCachePolicy forced to NONE\n"));
    EXPECT_EQ(errors.posts.size(), 2u); // once per reader
  }
  SoPreferences::setValue("JZT_COMPRESS_CHECK_CRC32", nullptr);
}
} // namespace
