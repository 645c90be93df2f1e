// Converter into the multi-resolution format: parameters and command line, header, round trip of
// every level through the reader, compressed layout, interruption and resumption.
#include "ConverterTestSupport.h"
#include "JztTestUtils.h"

#include <JZT/compressors/SoDataCompressInfo.h>
#include <JZT/converters/SoJZTWriter.h>
#include <JZT/readers/SoVRJztFileBorderReader.h>
#include <JZT/readers/SoVRJztFileReader.h>
#include <JZT/writers/SoVRJztFileWriter.h>
#include <JZTP/readers/SiFileManage.h>

#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoPerfAccumCounter.h>
#include <Quillon/SoPerfCounterManager.h>
#include <Quillon/SoPreferences.h>

#include <Quillon/SoBufferObject.h>
#include <Quillon/SoRef.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <csignal>

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace qln::jzt::test;

SO_FIELDCONTAINER_SOURCE(FieldReader);

namespace
{
std::string readText(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path)
{
  return ::access(path.c_str(), F_OK) == 0;
}

std::string maskDate(const std::string& header)
{
  return std::regex_replace(header, std::regex("<Date>[0-9-]+</Date>"), "<Date>M-D-Y</Date>");
}

// Header of the synthetic volume below, the date masked; the source header's own tag is copied.
const char* const kGoldenHeader = R"golden(<?xml version="1.0" encoding="utf-8" ?>
<VolumeInformation>
    <Project>demo</Project>
  <Converter>
    <Version>2026100</Version>
    <Date>M-D-Y</Date>
  </Converter>
  <OriginalFile>@DIR@/fake.jzt</OriginalFile>
  <Size>
    <U>40</U>
    <V>24</V>
    <W>20</W>
  </Size>
  <TileSize>
    <U>16</U>
    <V>16</V>
    <W>16</W>
  </TileSize>
  <DataType>byte</DataType>
  <DataFilename>golden.dat</DataFilename>
  <NumSignificantBits>8</NumSignificantBits>
  <CoordinateSystem system="">
    <Origin>-0.5 -0.5 -0.5</Origin>
    <TotalExtent>
      <U>1 0 0</U>
      <V>0 1 0</V>
      <W>0 0 1</W>
    </TotalExtent>
  </CoordinateSystem>
  <Min>255</Min>
  <Max>255</Max>
  <Histogram>
   <V>255</V><N>19200</N>
  </Histogram>
  <UndefinedValue>-999.25</UndefinedValue>
  <DefaultValue>3</DefaultValue>
  <TileMinMax UncompressedSize="240">
  eNpjYACCB/kODCOEBgCiVy7D
  </TileMinMax>
</VolumeInformation>
)golden";

unsigned field8(int x, int y, int z)
{
  return unsigned((x * 7 + y * 13 + z * 29 + (x * y) / 5) & 0xFF);
}

class Converter : public JztModuleTest
{
protected:
  static void SetUpTestSuite()
  {
    JztModuleTest::SetUpTestSuite();
    FieldReader::initClass();
  }
  void SetUp() override
  {
    char templ[] = "/tmp/jzt_converter_XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    m_dir = templ;
  }
  void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

  std::string path(const std::string& name) const { return m_dir + "/" + name; }

  // Converts the analytic volume with command-line options; returns the run's code.
  int convertField(FieldConverter& converter, const std::string& header, std::vector<std::string> options)
  {
    std::vector<std::string> args{"convert", path("field.raw"), "-q", "-o", header};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    return converter.convert(int(argv.size()), argv.data());
  }

  // Every tile of the file, as the reader delivers it.
  static std::vector<std::vector<unsigned char>> readAllTiles(const std::string& header, int numFileIds, size_t tileBytes)
  {
    SoRef<SoVRJztFileReader> reader = new SoVRJztFileReader;
    EXPECT_EQ(reader->setFilename(header.c_str()), 0);
    std::vector<std::vector<unsigned char>> tiles;
    for (int f = 0; f < numFileIds; ++f)
    {
      SoRef<SoBufferObject> tile = reader->readTile(f, SbBox3i32());
      std::vector<unsigned char> bytes;
      if (tile.ptr())
      {
        const unsigned char* p = static_cast<const unsigned char*>(tile->map(SoBufferObject::READ_ONLY));
        bytes.assign(p, p + std::min(tileBytes, tile->getSize()));
        if (tile->getSize() < tileBytes) // uniform buffers may be one value
          bytes.resize(tileBytes, p[0]);
        tile->unmap();
      }
      tiles.push_back(bytes);
    }
    return tiles;
  }

  std::string m_dir;
};

// ---------------------------------------------------------------------------------------------
// Parameters

struct CommandLineCase
{
  const char* name;
  std::vector<std::string> args;
  bool accepted;
  std::function<void(const SoConverterParameters&)> check;
  const char* error;
};

class ConverterParameters : public JztModuleTest
{
};

TEST_F(ConverterParameters, CommandLineTable)
{
  const std::vector<CommandLineCase> cases = {
    {"names", {"convert", "vol.raw"}, true, [](const SoConverterParameters& p) {
       EXPECT_EQ(p.getHeaderFileName(), "vol.jzt");
       EXPECT_EQ(p.getDataSectionFileName(), "vol.dat");
       EXPECT_EQ(p.getDataFileName(), "vol.dat");
     }, nullptr},
    {"no extension", {"convert", "dir/vol"}, true, [](const SoConverterParameters& p) {
       EXPECT_EQ(p.getHeaderFileName(), "dir/vol.jzt");
       EXPECT_EQ(p.getDataFileName(), "dir/vol.dat");
     }, nullptr},
    {"-o", {"convert", "in.raw", "-o", "out/x.xml"}, true, [](const SoConverterParameters& p) {
       EXPECT_EQ(p.getHeaderFileName(), "out/x.xml");
       EXPECT_EQ(p.getDataFileName(), "out/x.dat");
     }, nullptr},
    {"-O keeps its directory", {"convert", "in.raw", "-o", "out/x.jzt", "-O", "/elsewhere/d.bin"}, true,
     [](const SoConverterParameters& p) {
       EXPECT_EQ(p.getDataFileName(), "/elsewhere/d.bin");
       EXPECT_EQ(p.getDataSectionFileName(), "/elsewhere/d.bin");
     }, nullptr},
    {"-O bare name", {"convert", "in.raw", "-o", "out/x.jzt", "-O", "d.bin"}, true,
     [](const SoConverterParameters& p) { EXPECT_EQ(p.getDataFileName(), "out/d.bin"); }, nullptr},
    {"-O last", {"convert", "in.raw", "-O"}, true,
     [](const SoConverterParameters& p) { EXPECT_EQ(p.getDataFileName(), "in.dat"); }, nullptr},
    {"-m -5", {"convert", "in.raw", "-m", "-5"}, true,
     [](const SoConverterParameters& p) { EXPECT_EQ(p.getMaxMemory(), 512); }, nullptr},
    {"-m 10000", {"convert", "in.raw", "-m", "10000"}, true,
     [](const SoConverterParameters& p) { EXPECT_EQ(p.getMaxMemory(), 4095); }, nullptr},
    {"-l without -c", {"convert", "in.raw", "-l", "5"}, false, nullptr,
     "SoConverterParameters: option -l specified while option -c is not specified."},
    {"unknown -c then -l", {"convert", "in.raw", "-c", "nothing", "-l", "5"}, false, nullptr,
     "SoConverterParameters: option -l specified while option -c is not specified."},
    {"-c gzip -l", {"convert", "in.raw", "-c", "gzip", "-l", "5", "-C"}, true, [](const SoConverterParameters& p) {
       EXPECT_EQ(p.getCompressionName(), "gzip");
       EXPECT_EQ(p.getCompressionLevel(), 5);
       EXPECT_FALSE(p.useDefaultCompLvl());
       EXPECT_TRUE(p.isCrcCheckDone());
     }, nullptr},
    {"-s -1", {"convert", "in.raw", "-s", "-1"}, false, nullptr, "SoConverterParameters: incorrect value '-1' for option -s"},
    {"-s 0", {"convert", "in.raw", "-s", "0"}, true,
     [](const SoConverterParameters& p) { EXPECT_EQ(p.getLowResAlgorithm(), SoConverterParameters::DECIMATION); }, nullptr},
    {"-s 3", {"convert", "in.raw", "-s", "3"}, true, [](const SoConverterParameters& p) {
       EXPECT_EQ(p.getLowResAlgorithm(), SoConverterParameters::AVERAGE);
       EXPECT_EQ(p.getPondCoef(), 3);
     }, nullptr},
    {"-u abc", {"convert", "in.raw", "-u", "abc"}, false, nullptr, "SoConverterParameters: option -u specified with bad value."},
    {"-u -1e30", {"convert", "in.raw", "-u", "-1e30"}, true,
     [](const SoConverterParameters& p) { EXPECT_EQ(p.getUndefinedValue(), -1e30); }, nullptr},
    {"-help", {"convert", "in.raw", "-help"}, true,
     [](const SoConverterParameters& p) { EXPECT_TRUE(p.getOutputHeaderOnly()); }, nullptr},
    {"-D", {"convert", "in.raw", "-D"}, false, nullptr, "SoConverterParameters: invalid option -D"},
    {"-w b", {"convert", "in.raw", "-w", "b"}, false, nullptr, "SoConverterParameters: incorrect argument 'b' for option -w"},
    {"-w Little", {"convert", "in.raw", "-w", "Little"}, true,
     [](const SoConverterParameters& p) { EXPECT_EQ(p.getTargetWordFormat(), 1); }, nullptr},
    {"-t 100", {"convert", "in.raw", "-t", "100"}, true, [](const SoConverterParameters& p) {
       EXPECT_EQ(p.getTileDim(), SbVec3i32(100, 100, 100));
       EXPECT_FALSE(p.isTileDimDefault());
     }, nullptr},
    {"-t 0", {"convert", "in.raw", "-t", "0"}, false, nullptr, "SoConverterParameters: incorrect value '0' for option -t"},
    {"-t missing", {"convert", "in.raw", "-t"}, false, nullptr, "SoConverterParameters: missing argument for option -t"},
    {"-f", {"convert", "in.raw", "-f", "s16"}, true,
     [](const SoConverterParameters& p) { EXPECT_EQ(p.getOutputDataFormat(), SoDataSet::SIGNED_SHORT); }, nullptr},
    {"-f bad", {"convert", "in.raw", "-f", "u64"}, false, nullptr, "SoConverterParameters: incorrect argument 'u64' for option -f"},
    {"JZTWriter lda", {"JZTWriter", "x.lda"}, true, [](const SoConverterParameters& p) {
       EXPECT_EQ(p.getHeaderFileName(), "x.lda");
       EXPECT_TRUE(p.isFromWriter());
     }, nullptr},
    {"other lda", {"convert", "x.lda"}, true,
     [](const SoConverterParameters& p) { EXPECT_EQ(p.getHeaderFileName(), "x.jzt"); }, nullptr},
    {"histogram switches", {"convert", "in.raw", "-noHistogramForceTileMinMax", "-histogram"}, true,
     [](const SoConverterParameters& p) {
       EXPECT_FALSE(p.isHistogramEnabled());
       EXPECT_TRUE(p.isTileMinMaxEnabled());
       EXPECT_TRUE(p.recomputeHistogram());
     }, nullptr},
  };
  for (const CommandLineCase& c : cases)
  {
    ErrorCapture errors;
    std::vector<std::string> args = c.args;
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    std::unique_ptr<SoConverterParameters> p(SoConverterParameters::create(int(argv.size()), argv.data()));
    EXPECT_EQ(p != nullptr, c.accepted) << c.name;
    if (p && c.check)
      c.check(*p);
    if (c.error)
    {
      ASSERT_FALSE(errors.posts.empty()) << c.name;
      EXPECT_EQ(errors.posts.back().message, c.error) << c.name;
    }
  }
}

TEST_F(Converter, RefusedCommandLinePrintsTheUsage)
{
  FieldConverter converter(SbVec3i32(8, 8, 8), SoDataSet::UNSIGNED_BYTE, field8);
  ErrorCapture errors;
  testing::internal::CaptureStdout();
  char a0[] = "convert", a1[] = "-D";
  char* argv[] = {a0, a1};
  EXPECT_EQ(converter.convert(2, argv), SoConverter::CVT_INPUT_PARAMS_PROBLEM);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("\nusage: convert inputFilename [-q] [-t tiledim] [-b [n]] [-o filename] [-O [filename]] [-m memsize] "
                      "[-h] [-w B|L] [-f u8|u16|u32|s8|s16|s32|f [-r min max]] [-c compfmt [-l complvl] [-C]] [-D [-P [port]]] "
                      "[-u value] [-rgba] [-noHistogram]\n",
                      0),
            0u);
  for (const char* line : {"       -q            quiet mode.\n",
                           "       -t tiledim    dimension of tiles. Must be a power of two.\n"
                           "                     Default is 64 meaning 64x64x64.\n",
                           "                     default is the current machine word format: Little Endian.\n",
                           "                                             * gzip (lossless)\n",
                           "       -C            When compression is on, add a data integrity check on\n"
                           "                      all tiles. No check is added by default.\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line;
}

TEST_F(Converter, RefusesTheInputAsOutput)
{
  FieldConverter converter(SbVec3i32(8, 8, 8), SoDataSet::UNSIGNED_BYTE, field8);
  ErrorCapture errors;
  std::vector<std::string> args{"convert", path("v.jzt"), "-q", "-o", path("v.jzt")};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  EXPECT_EQ(converter.convert(int(argv.size()), argv.data()), SoConverter::CVT_INPUT_PARAMS_PROBLEM);
  ASSERT_FALSE(errors.posts.empty());
  EXPECT_NE(errors.posts.back().message.find("Misconfiguration detected."), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Conversion

struct RoundTripCase
{
  const char* name;
  SbVec3i32 dim;
  int tile;
  int pond; // 0: decimation
  int memoryMb;
};

TEST_F(Converter, EveryTileOfEveryLevelReadsBackAsTheReference)
{
  const RoundTripCase cases[] = {
    {"decimation", SbVec3i32(100, 70, 50), 16, 0, 512},
    {"average", SbVec3i32(100, 70, 50), 16, 2, 512},
    {"small slabs", SbVec3i32(61, 90, 37), 8, 1, 0},
    {"one tile", SbVec3i32(10, 9, 8), 16, 0, 512},
    {"smaller than the reserved block", SbVec3i32(4, 4, 4), 4, 0, 512},
    {"thin", SbVec3i32(40, 33, 3), 8, 0, 512},
    {"one-voxel tiles", SbVec3i32(5, 4, 3), 1, 0, 512},
  };
  for (const RoundTripCase& c : cases)
  {
    const std::string header = path(std::string("rt_") + std::to_string(&c - cases) + ".jzt");
    FieldConverter converter(c.dim, SoDataSet::UNSIGNED_BYTE, field8);
    ASSERT_EQ(convertField(converter, header, {"-t", std::to_string(c.tile), "-s", std::to_string(c.pond), "-m",
                                               std::to_string(c.memoryMb)}),
              0)
      << c.name;
    SbVec3i32 tileDim(c.tile, c.tile, c.tile);
    if (c.dim[2] < c.tile)
      tileDim[2] = c.dim[2];
    if (tileDim[2] % 2)
      continue; // the reference handles even tiles only; the run itself is checked above
    ReferencePyramid reference(c.dim, tileDim, field8, c.pond);
    const int n = reference.topo().getNumFileIDs();
    const auto tiles = readAllTiles(header, n, reference.tile(0).size());
    for (int f = 0; f < n; ++f)
      EXPECT_EQ(tiles[size_t(f)], reference.tile(f)) << c.name << " file id " << f;
    EXPECT_FALSE(exists(path(std::string("rt_") + std::to_string(&c - cases) + ".fcp"))) << c.name;
    EXPECT_EQ(readText(header).find("CompletionFilename"), std::string::npos) << c.name;
  }
}

// The coarser levels of a compressed output are sampled from tiles the run keeps in memory or,
// without room for them (-m 0), from tiles read back from the file; whatever the byte order and
// the compression of the output, every level reads back the same.
TEST_F(Converter, LevelsReadBackAlikeInEveryByteOrderAndMemoryLimit)
{
  const SbVec3i32 dim(100, 70, 50);
  const auto field16 = [](int x, int y, int z) { return field8(x, y, z) * 251u + unsigned(x * y + z); };
  struct Case
  {
    const char* name;
    std::vector<std::string> options;
  };
  const Case cases[] = {
    {"little, uncompressed", {"-w", "L", "-m", "512"}},
    {"little, gzip, kept", {"-w", "L", "-c", "gzip", "-m", "512"}},
    {"big, gzip, kept", {"-w", "B", "-c", "gzip", "-m", "512"}},
    {"big, gzip, read back", {"-w", "B", "-c", "gzip", "-m", "0"}},
  };
  std::vector<std::vector<unsigned char>> first;
  for (const Case& c : cases)
  {
    const std::string header = path(std::string("order_") + std::to_string(&c - cases) + ".jzt");
    FieldConverter converter(dim, SoDataSet::UNSIGNED_SHORT, field16);
    std::vector<std::string> options{"-t", "16", "-s", "2"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(convertField(converter, header, options), 0) << c.name;
    SoJZTTopoOctree topo;
    topo.init(dim, SbVec3i32(16, 16, 16), 0);
    ASSERT_GE(topo.getLevelMax(), 2);
    const auto tiles = readAllTiles(header, topo.getNumFileIDs(), 16 * 16 * 16 * 2);
    if (first.empty())
      first = tiles;
    else
      EXPECT_TRUE(tiles == first) << c.name;
  }
}

// Decimating an even tile keeps every other sample along each axis, for every sample size and
// whatever the bit pattern (rows long enough for several 16-byte blocks and a remainder).
TEST(Decimation, KeepsEveryOtherSampleOfEveryType)
{
  const SoDataSet::DataType types[] = {SoDataSet::UNSIGNED_BYTE, SoDataSet::SIGNED_BYTE, SoDataSet::UNSIGNED_SHORT,
                                       SoDataSet::SIGNED_SHORT, SoDataSet::FLOAT};
  const int exists[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  for (const SbVec3i32 n : {SbVec3i32(38, 6, 4), SbVec3i32(16, 2, 2), SbVec3i32(70, 4, 2)})
    for (SoDataSet::DataType type : types)
    {
      const size_t s = size_t(SoDataSet::dataSize(type)), voxels = size_t(n[0]) * n[1] * n[2];
      std::vector<unsigned char> child(voxels * s), parent(voxels * s, 0);
      uint32_t state = 12345;
      for (unsigned char& b : child)
        b = static_cast<unsigned char>((state = state * 1664525u + 1013904223u) >> 24);
      for (int octant : {0, 7})
      {
        SoBaseJZTConverter::sampleDecimationS(n, type, child.data(), parent.data(), octant, exists);
        const SbVec3i32 start = octant ? SbVec3i32(n[0] / 2, n[1] / 2, n[2] / 2) : SbVec3i32(0, 0, 0);
        for (int k = 0; k < n[2] / 2; ++k)
          for (int j = 0; j < n[1] / 2; ++j)
            for (int i = 0; i < n[0] / 2; ++i)
            {
              const size_t from = ((size_t(2 * k) * n[1] + size_t(2 * j)) * n[0] + size_t(2 * i)) * s;
              const size_t to = ((size_t(start[2] + k) * n[1] + size_t(start[1] + j)) * n[0] + size_t(start[0] + i)) * s;
              ASSERT_EQ(0, std::memcmp(&child[from], &parent[to], s))
                  << "type " << type << ", tile " << n[0] << ", octant " << octant << ", voxel " << i << " " << j << " " << k;
            }
      }
    }
}

TEST_F(Converter, ThinVolumeTileDepthIsTheVolumeDepth)
{
  FieldConverter converter(SbVec3i32(40, 33, 3), SoDataSet::UNSIGNED_BYTE, field8);
  ASSERT_EQ(convertField(converter, path("thin.jzt"), {"-t", "8"}), 0);
  EXPECT_EQ(converter.getParameters()->getTileDim(), SbVec3i32(8, 8, 3));
  EXPECT_FALSE(converter.getParameters()->isTileDimDefault());
  const std::string header = readText(path("thin.jzt"));
  EXPECT_NE(header.find("  <TileSize>\n    <U>8</U>\n    <V>8</V>\n    <W>3</W>\n  </TileSize>\n"), std::string::npos);
}

TEST_F(Converter, BitSetTilesOfAPartialLastByte)
{
  // 3x3x3 tiles hold 27 voxels: three whole bytes of bits are stored, the last three voxels not.
  const std::vector<std::vector<std::string>> runs = {{"-B", "128", "-t", "3"}, {"-B", "128", "-t", "3", "-c", "gzip"}};
  for (const auto& options : runs)
  {
    const std::string header = path("bits_" + std::to_string(&options - runs.data()) + ".jzt");
    FieldConverter converter(SbVec3i32(10, 9, 7), SoDataSet::UNSIGNED_BYTE, field8);
    ASSERT_EQ(convertField(converter, header, options), 0) << options.size();
    SoRef<SoVRJztFileReader> reader = new SoVRJztFileReader;
    ASSERT_EQ(reader->setFilename(header.c_str()), 0);
    EXPECT_TRUE(reader->isDataSetBitSet());
    EXPECT_GT(reader->getNumFileIds(), 1);
  }
}

TEST_F(Converter, CompressedTableOfOneHundredTiles)
{
  // 1 x 3 x 22 tiles of 8 voxels: 100 file ids.
  const SbVec3i32 dim(8, 24, 176);
  SoJZTTopoOctree topo;
  topo.init(dim, SbVec3i32(8, 8, 8), 0);
  ASSERT_EQ(topo.getNumFileIDs(), 100);
  FieldConverter converter(dim, SoDataSet::UNSIGNED_BYTE, field8);
  ASSERT_EQ(convertField(converter, path("c.jzt"), {"-t", "8", "-c", "gzip", "-C"}), 0);
  const std::string data = readText(path("c.dat"));
  ASSERT_GE(data.size(), 2560u);
  std::vector<int64_t> records(300);
  std::memcpy(records.data(), data.data(), 2400);
  for (size_t i = 2400; i < 2560; ++i)
    EXPECT_EQ(data[i], 0) << "padding byte " << i;
  int64_t lowest = INT64_MAX;
  for (int f = 0; f < 100; ++f)
  {
    const int64_t offset = records[size_t(f) * 3], size = records[size_t(f) * 3 + 1];
    EXPECT_EQ(offset % 512, 0);
    EXPECT_GT(size, 0);
    EXPECT_EQ(size % 512, 0);
    EXPECT_NE(records[size_t(f) * 3 + 2], -1);
    lowest = std::min(lowest, offset);
  }
  EXPECT_EQ(lowest, 2560);
  const std::string header = readText(path("c.jzt"));
  EXPECT_NE(header.find("  <TileCompression>\n    <Compressor>GzipDataCompressor</Compressor>\n    <Level>3</Level>\n"
                        "    <NumTileInfos>100</NumTileInfos>\n  </TileCompression>\n"),
            std::string::npos);
  ReferencePyramid reference(dim, SbVec3i32(8, 8, 8), field8, 0);
  const auto tiles = readAllTiles(path("c.jzt"), 100, 512);
  for (int f = 0; f < 100; ++f)
    EXPECT_EQ(tiles[size_t(f)], reference.tile(f)) << "file id " << f;
}

struct ResumeCase
{
  const char* name;
  std::vector<std::string> options;
  bool compressed;
};

TEST_F(Converter, InterruptedRunResumesToTheSameFile)
{
  const SbVec3i32 dim(100, 70, 50);
  const ResumeCase cases[] = {{"plain", {"-t", "16"}, false},
                              {"average", {"-t", "16", "-s", "1"}, false},
                              {"gzip", {"-t", "16", "-c", "gzip"}, true}};
  for (const ResumeCase& c : cases)
  {
    const std::string name = std::string("r_") + std::to_string(&c - cases);
    FieldConverter whole(dim, SoDataSet::UNSIGNED_BYTE, field8);
    ASSERT_EQ(convertField(whole, path(name + "_whole.jzt"), c.options), 0) << c.name;

    FieldConverter first(dim, SoDataSet::UNSIGNED_BYTE, field8);
    first.abortAt = 0.5f;
    EXPECT_EQ(convertField(first, path(name + ".jzt"), c.options), SoConverter::CVT_ABORTED) << c.name;
    EXPECT_TRUE(exists(path(name + ".fcp"))) << c.name;
    EXPECT_NE(readText(path(name + ".jzt")).find("<CompletionFilename>" + name + ".fcp</CompletionFilename>"), std::string::npos);

    FieldConverter second(dim, SoDataSet::UNSIGNED_BYTE, field8);
    ASSERT_EQ(convertField(second, path(name + ".jzt"), c.options), 0) << c.name;
    EXPECT_FALSE(exists(path(name + ".fcp"))) << c.name;
    // Completed slabs are not read again.
    EXPECT_LT(second.lastReaderReads, whole.lastReaderReads) << c.name;

    // Histogram, value ranges and every other header element: as an uninterrupted run's.
    std::string expected = maskDate(readText(path(name + "_whole.jzt")));
    expected = std::regex_replace(expected, std::regex(name + "_whole"), name);
    EXPECT_EQ(maskDate(readText(path(name + ".jzt"))), expected) << c.name;
    if (!c.compressed)
      EXPECT_EQ(readText(path(name + ".dat")), readText(path(name + "_whole.dat"))) << c.name;
    else
      EXPECT_GT(readText(path(name + ".dat")).size(), readText(path(name + "_whole.dat")).size()) << c.name;
    SoJZTTopoOctree topo;
    topo.init(dim, SbVec3i32(16, 16, 16), 0);
    const auto a = readAllTiles(path(name + ".jzt"), topo.getNumFileIDs(), 4096);
    const auto b = readAllTiles(path(name + "_whole.jzt"), topo.getNumFileIDs(), 4096);
    EXPECT_EQ(a, b) << c.name;
  }
}

TEST_F(Converter, ResumedRunRefusesCompressionRecordsOutsideTheDataFile)
{
  const SbVec3i32 dim(100, 70, 50);
  const std::vector<std::string> options{"-t", "16", "-c", "gzip"};
  FieldConverter first(dim, SoDataSet::UNSIGNED_BYTE, field8);
  first.abortAt = 0.5f;
  ASSERT_EQ(convertField(first, path("bad.jzt"), options), SoConverter::CVT_ABORTED);
  ASSERT_TRUE(exists(path("bad.fcp")));
  // The tile-info records of the stopped run, overwritten: offsets and sizes far past the file.
  std::string data = readText(path("bad.dat"));
  const unsigned char pattern[8] = {0x26, 0x34, 0x34, 0x34, 0x0c, 0x1a, 0x28, 0x2f};
  for (size_t i = 0; i < 24 * 100 && i < data.size(); ++i)
    data[i] = char(pattern[i % 8]);
  std::ofstream(path("bad.dat"), std::ios::binary | std::ios::trunc) << data;

  ErrorCapture errors;
  FieldConverter second(dim, SoDataSet::UNSIGNED_BYTE, field8);
  int result = 0;
  EXPECT_NO_THROW(result = convertField(second, path("bad.jzt"), options));
  EXPECT_TRUE(result == 0 || result == SoConverter::CVT_FINISHED_WITH_WARNINGS) << result;
  bool refused = false;
  for (const auto& post : errors.posts)
    refused = refused || (post.source == "SoConverter::inputTile" &&
                          post.message.find("lies outside the data file") != std::string::npos);
  EXPECT_TRUE(refused);
}

TEST_F(Converter, ConvertedSyntheticHeaderMatchesTheGoldenHeader)
{
  const std::string source = path("fake.jzt");
  std::ofstream(source) << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<VolumeInformation>\n"
                           "  <Size><U>40</U><V>24</V><W>20</W></Size>\n  <TileSize><U>16</U><V>16</V><W>16</W></TileSize>\n"
                           "  <DataType>byte</DataType>\n  <Project>demo</Project>\n  <FakeData/>\n</VolumeInformation>\n";
  SoVolumeFileConverter converter;
  std::vector<std::string> args{"convert", source, "-q", "-o", path("golden.jzt"), "-u", "-999.25", "-v", "3"};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  ASSERT_EQ(converter.convert(int(argv.size()), argv.data()), 0);
  std::string written = maskDate(readText(path("golden.jzt")));
  written.replace(written.find(m_dir), m_dir.size(), "@DIR@");
  EXPECT_EQ(written, kGoldenHeader);
}

TEST_F(Converter, RefusesTypesTheReaderCannotReadBack)
{
  FieldConverter converter(SbVec3i32(8, 8, 8), SoDataSet::DOUBLE, field8);
  ErrorCapture errors;
  EXPECT_EQ(convertField(converter, path("d.jzt"), {"-t", "8"}), SoConverter::CVT_INPUT_PARAMS_PROBLEM);
  ASSERT_FALSE(errors.posts.empty());
  EXPECT_EQ(errors.posts.back().message, "SoConverter: the source's data type cannot be stored in a multi-resolution file");
  EXPECT_FALSE(exists(path("d.jzt")));
}

TEST_F(Converter, ReconvertedFileKeepsItsHistogram)
{
  FieldConverter converter(SbVec3i32(40, 30, 20), SoDataSet::UNSIGNED_BYTE, field8);
  ASSERT_EQ(convertField(converter, path("first.jzt"), {"-t", "16"}), 0);
  SoVolumeFileConverter again;
  std::vector<std::string> args{"convert", path("first.jzt"), "-q", "-o", path("second.jzt"), "-t", "8"};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  ASSERT_EQ(again.convert(int(argv.size()), argv.data()), 0);
  // The stored counts are taken over, not added to again.
  auto histogram = [](const std::string& header) {
    const size_t a = header.find("<Min>"), b = header.find("</Histogram>");
    return a == std::string::npos || b == std::string::npos ? std::string() : header.substr(a, b - a);
  };
  EXPECT_NE(histogram(readText(path("first.jzt"))), "");
  EXPECT_EQ(histogram(readText(path("second.jzt"))), histogram(readText(path("first.jzt"))));
  SoJZTTopoOctree topo;
  topo.init(SbVec3i32(40, 30, 20), SbVec3i32(8, 8, 8), 0);
  ReferencePyramid reference(SbVec3i32(40, 30, 20), SbVec3i32(8, 8, 8), field8, 0);
  const auto tiles = readAllTiles(path("second.jzt"), topo.getNumFileIDs(), 512);
  const int first = topo.getSumFileIDsAtDepth(topo.getLevelMax() - 1);
  for (int f = first; f < topo.getNumFileIDs(); ++f)
    EXPECT_EQ(tiles[size_t(f)], reference.tile(f)) << "file id " << f;
}

// ---------------------------------------------------------------------------------------------
// Performance counters

namespace
{
// The file layer's and the converter's counters, registered disabled as the module does.
const std::pair<const char*, const char*> kRunCounters[] = {
  {"PC_IO_READ_BYTES", "Core"}, {"PC_IO_READ_CALL", "Core"}, {"PC_IO_WRITE_BYTES", "Core"},
  {"PC_IO_WRITE_CALL", "Core"}, {"JZTCONVERTER_READ_SOURCE_FILE_TIME", "JZT"},
  {"JZTCONVERTER_READ_DEST_FILE_TIME", "JZT"}, {"JZTCONVERTER_DISK_ALLOCATION_TIME", "JZT"},
  {"JZTCONVERTER_COMPUTE_TILES_TIME", "JZT"}, {"JZTCONVERTER_WRITE_TILES_TIME", "JZT"},
  {"JZTCONVERTER_READ_SOURCE_FILE_BYTES", "JZT"}, {"JZTCONVERTER_READ_DEST_FILE_BYTES", "JZT"},
  {"JZTCONVERTER_WRITE_TILES_BYTES", "JZT"}};

SoPerfAccumCounter* runCounter(const char* name)
{
  return dynamic_cast<SoPerfAccumCounter*>(SoPerfCounterManager::getInstance()->getCounter(name));
}

double counted(const char* name)
{
  return runCounter(name)->getValue();
}

// Registers the counters (once per process), switches them on or off and clears them.
void setRunCounters(bool enabled)
{
  SoPerfCounterManager* manager = SoPerfCounterManager::getInstance();
  for (const auto& c : kRunCounters)
  {
    const SoPerfCounter::LevelEnum level = std::string(c.first) == "PC_IO_READ_BYTES" ? SoPerfCounter::LOW : SoPerfCounter::MEDIUM;
    manager->registerCounter(new SoPerfAccumCounter(c.first, "", c.second, level, false));
    if (enabled)
      manager->enableCounter(c.first);
    else
      manager->disableCounter(c.first);
  }
  SiFileManage::initPerfCounter();
  manager->resetCounters();
}

// A run's counters give the bytes of the tiles it wrote and read back and time every step; a
// run without them (not registered, or disabled) measures nothing and writes the same file.
TEST_F(Converter, PerformanceCountersFollowTheTilesWrittenAndReadBack)
{
  // Four levels of 8^3 tiles: the coarser levels are built from tiles read back from the file,
  // or from compressed tiles kept in memory when the memory limit leaves room for them.
  const SbVec3i32 dim(64, 48, 40);
  SoJZTTopoOctree topo;
  topo.init(dim, SbVec3i32(8, 8, 8), 0);
  const int levelMax = topo.getLevelMax();
  ASSERT_EQ(levelMax, 3);
  struct Case
  {
    const char* name;
    std::vector<std::string> options;
    bool compressed, kept;
  };
  const Case cases[] = {{"raw", {"-t", "8"}, false, false},
                        {"gzip", {"-t", "8", "-c", "gzip", "-m", "0"}, true, false},
                        {"gzip, kept in memory", {"-t", "8", "-c", "gzip"}, true, true}};
  std::map<std::string, std::string> firstData;
  const char* const states[] = {"not registered", "disabled", "enabled"};
  for (int state = 0; state < 3; ++state)
  {
    if (state == 0 && runCounter("JZTCONVERTER_WRITE_TILES_BYTES"))
      continue; // registered by an earlier test of this process
    if (state > 0)
      setRunCounters(state == 2);
    for (const Case& c : cases)
    {
      const std::string name = std::to_string(&c - cases) + "_" + std::to_string(state);
      if (state > 0)
        SoPerfCounterManager::getInstance()->resetCounters();
      FieldConverter converter(dim, SoDataSet::UNSIGNED_BYTE, field8);
      ASSERT_EQ(convertField(converter, path(name + ".jzt"), c.options), 0) << c.name << ", " << states[state];
      const std::string data = readText(path(name + ".dat"));
      if (!firstData.count(c.name))
        firstData[c.name] = data;
      EXPECT_EQ(data, firstData[c.name]) << c.name << ", " << states[state];
      if (state == 1)
      {
        for (const auto& counter : kRunCounters)
          EXPECT_EQ(counted(counter.first), 0.) << c.name << ": " << counter.first;
      }
      if (state != 2)
        continue;

      // Bytes of a tile in the file: the tile, or its tile-info record and compressed blocks.
      auto stored = [&](int f) {
        int64_t record[3];
        std::memcpy(record, data.data() + size_t(f) * 24, sizeof(record));
        return c.compressed ? double(24 + record[1]) : 512.;
      };
      // Every tile is counted as written but the parents of full-resolution groups, built with
      // their children; the tiles of the levels in between are read back once.
      double written = 0, readBack = 0;
      for (int f = 0; f < topo.getNumFileIDs(); ++f)
      {
        const int level = topo.level(topo.getTileID(f));
        written += level != levelMax - 1 ? stored(f) : 0.;
        readBack += level >= 1 && level <= levelMax - 1 ? stored(f) : 0.;
      }
      EXPECT_GT(readBack, 0.);
      if (c.kept)
        readBack = 0;
      EXPECT_EQ(counted("JZTCONVERTER_WRITE_TILES_BYTES"), written) << c.name;
      EXPECT_EQ(counted("JZTCONVERTER_READ_DEST_FILE_BYTES"), readBack) << c.name;
      // The analytic source reads no file.
      EXPECT_EQ(counted("JZTCONVERTER_READ_SOURCE_FILE_BYTES"), 0.) << c.name;
      for (const char* time : {"JZTCONVERTER_DISK_ALLOCATION_TIME", "JZTCONVERTER_READ_SOURCE_FILE_TIME",
                               "JZTCONVERTER_READ_DEST_FILE_TIME", "JZTCONVERTER_COMPUTE_TILES_TIME",
                               "JZTCONVERTER_WRITE_TILES_TIME"})
      {
        // Tiles kept in memory leave no read-back to time.
        const bool timed = !(c.kept && std::string(time) == "JZTCONVERTER_READ_DEST_FILE_TIME");
        EXPECT_TRUE(!timed || counted(time) > 0.) << c.name << ": " << time;
      }
      EXPECT_GT(counted("PC_IO_READ_CALL"), 0.) << c.name;
      EXPECT_GT(counted("PC_IO_WRITE_CALL"), 0.) << c.name;
    }
  }
  // Tiles kept in memory give the file that tiles read back give.
  EXPECT_TRUE(firstData["gzip"] == firstData["gzip, kept in memory"]);
  setRunCounters(false);
}
} // namespace

namespace
{
// A bordered multi-resolution source that counts the slices read from it.
class CountingBorderReader : public SoVRJztFileBorderReader
{
public:
  using SoVRJztFileBorderReader::getSubSlice;
  void getSubSlice(const SbBox2i32& subSlice, int sliceNumber, void* data) override
  {
    ++slices;
    SoVRJztFileBorderReader::getSubSlice(subSlice, sliceNumber, data);
  }
  int slices = 0;
};

class BorderSourceConverter : public SoBaseJZTConverter
{
public:
  int slicesRead() const
  {
    int n = 0;
    for (const SoRef<CountingBorderReader>& r : readers)
      n += r->slices;
    return n;
  }
  std::vector<SoRef<CountingBorderReader>> readers; // every reader the run asked for, kept alive

protected:
  SoVolumeReader* getReader(const SbString& name, const SbString&) override
  {
    readers.emplace_back(new CountingBorderReader);
    readers.back()->setFilename(name);
    return readers.back().ptr();
  }
};
} // namespace

// Updating a multi-resolution file with its own tile size copies its full-resolution tiles
// instead of reading it slice by slice; the result is the same either way.
TEST_F(Converter, FastUpdateCopiesTheSourceTiles)
{
  const SbVec3i32 dim(40, 30, 20);
  FieldConverter source(dim, SoDataSet::UNSIGNED_BYTE, field8);
  ASSERT_EQ(convertField(source, path("source.jzt"), {"-t", "8"}), 0);
  SoJZTTopoOctree topo;
  topo.init(dim, SbVec3i32(8, 8, 8), 0);
  const auto expected = readAllTiles(path("source.jzt"), topo.getNumFileIDs(), 512);
  const double sourceTiles = topo.getNumFileIDsAtDepth(topo.getLevelMax());
  setRunCounters(true);

  struct Case
  {
    const char* name;
    const char* fastUpdate;
    bool copies;
  };
  for (const Case& c : {Case{"fast", "1", true}, Case{"fast update off", "0", false}})
  {
    SoPreferences::setValue("JZT_CONVERTER_FAST_UPDATE", c.fastUpdate);
    const std::string output = path(std::string("updated_") + c.fastUpdate + ".jzt");
    std::vector<std::string> args{"convert", path("source.jzt"), "-o", output, "-t", "8"};
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    std::unique_ptr<SoConverterParameters> parameters(SoConverterParameters::create(int(argv.size()), argv.data()));
    ASSERT_TRUE(parameters) << c.name;
    parameters->doUpdate(true);
    SoPerfCounterManager::getInstance()->resetCounters();
    BorderSourceConverter converter;
    testing::internal::CaptureStdout();
    const int result = converter.convert(parameters.get());
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(result, 0) << c.name;
    ASSERT_FALSE(converter.readers.empty());
    EXPECT_EQ(out.find("Using fast JZT update\n") != std::string::npos, c.copies) << c.name;
    EXPECT_EQ(converter.slicesRead() == 0, c.copies) << c.name << ": " << converter.slicesRead() << " slices";
    EXPECT_EQ(readAllTiles(output, topo.getNumFileIDs(), 512), expected) << c.name;
    // Either way every full-resolution tile of the source is read through the file layer.
    EXPECT_GE(counted("JZTCONVERTER_READ_SOURCE_FILE_BYTES"), sourceTiles * 512.) << c.name;
    EXPECT_GT(counted("JZTCONVERTER_READ_SOURCE_FILE_TIME"), 0.) << c.name;
  }
  setRunCounters(false);
  SoPreferences::setValue("JZT_CONVERTER_FAST_UPDATE", nullptr);
}

TEST_F(Converter, UndefinedValueReadsBackExactly)
{
  FieldConverter converter(SbVec3i32(16, 16, 16), SoDataSet::UNSIGNED_BYTE, field8);
  ASSERT_EQ(convertField(converter, path("u.jzt"), {"-t", "16", "-u", "0.1"}), 0);
  SoRef<SoVRJztFileReader> reader = new SoVRJztFileReader;
  ASSERT_EQ(reader->setFilename(path("u.jzt").c_str()), 0);
  EXPECT_EQ(reader->getUndefinedValue(), 0.1);
}

TEST_F(Converter, WriteFailureFailsTheRunAndMarksOnlyWrittenTiles)
{
  // A file size limit makes writes past 20000 bytes fail as on a full disk.
  FieldConverter converter(SbVec3i32(32, 32, 32), SoDataSet::UNSIGNED_BYTE, field8);
  ErrorCapture errors;
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 20000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const int code = convertField(converter, path("full.jzt"), {"-t", "16"});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(code, SoConverter::CVT_NOT_ENOUGH_DISK_SPACE);
  const std::string bits = readText(path("full.fcp"));
  const size_t dataSize = readText(path("full.dat")).size();
  int marked = 0;
  for (size_t f = 0; f < bits.size() * 8; ++f)
    if (bits[f / 8] & (1 << (f % 8)))
    {
      ++marked;
      EXPECT_LE((f + 1) * 4096, dataSize) << "file id " << f << " marked but not on disk";
    }
  EXPECT_GT(marked, 0);
  EXPECT_LT(marked, 9);
}

TEST_F(Converter, ProgressAbortReturnsAbortedAndKeepsBackups)
{
  FieldConverter converter(SbVec3i32(64, 64, 64), SoDataSet::UNSIGNED_BYTE, field8);
  converter.abortAt = 0.3f;
  EXPECT_EQ(convertField(converter, path("a.jzt"), {"-t", "16"}), SoConverter::CVT_ABORTED);
  EXPECT_TRUE(exists(path("a.fcp")));
  EXPECT_TRUE(exists(path("a.jzt.bck")));
  EXPECT_TRUE(exists(path("a.fcp.bck")));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Programmatic writer

namespace
{
std::vector<unsigned char> subVolumeOf(const SbBox3i32& box)
{
  std::vector<unsigned char> v;
  for (int z = box.getMin()[2]; z <= box.getMax()[2]; ++z)
    for (int y = box.getMin()[1]; y <= box.getMax()[1]; ++y)
      for (int x = box.getMin()[0]; x <= box.getMax()[0]; ++x)
        v.push_back(static_cast<unsigned char>(field8(x, y, z)));
  return v;
}

TEST_F(Converter, WrittenSubVolumesEqualTheConversion)
{
  // Whole tiles only, so that no voxel lies outside the volume.
  const SbVec3i32 dim(64, 48, 32);
  for (int pond : {0, 2})
  {
    const std::string suffix = std::to_string(pond);
    FieldConverter converter(dim, SoDataSet::UNSIGNED_BYTE, field8);
    ASSERT_EQ(convertField(converter, path("conv" + suffix + ".jzt"), {"-t", "16", "-s", suffix}), 0);

    SoJZTWriter writer;
    std::vector<std::string> options{"-q", "-t", "16", "-s", suffix};
    std::vector<char*> argv;
    for (std::string& o : options)
      argv.push_back(o.data());
    ASSERT_EQ(writer.initialize(path("w" + suffix + ".raw").c_str(), SbBox3f(SbVec3f(0, 0, 0), SbVec3f(64, 48, 32)), dim,
                                SoDataSet::UNSIGNED_BYTE, int(argv.size()), argv.data()),
              0);
    // Aligned blocks (parents written on the way) and unaligned slabs (partial tiles merged).
    const SbBox3i32 boxes[] = {SbBox3i32(SbVec3i32(0, 0, 0), SbVec3i32(31, 31, 31)),
                               SbBox3i32(SbVec3i32(32, 0, 0), SbVec3i32(63, 20, 31)),
                               SbBox3i32(SbVec3i32(32, 21, 0), SbVec3i32(63, 47, 10)),
                               SbBox3i32(SbVec3i32(32, 21, 11), SbVec3i32(63, 47, 31)),
                               SbBox3i32(SbVec3i32(0, 32, 0), SbVec3i32(31, 47, 31))};
    for (const SbBox3i32& b : boxes)
    {
      const std::vector<unsigned char> data = subVolumeOf(b);
      ASSERT_EQ(writer.writeSubVolume(b, data.data(), true, false), 0);
    }
    ASSERT_EQ(writer.finish(true), 0);
    EXPECT_EQ(writer.finish(true), SoConverter::CVT_NOT_INITIALIZED);
    EXPECT_TRUE(exists(path("w" + suffix + ".jzt")));
    EXPECT_FALSE(exists(path("w" + suffix + ".fcp")));

    SoJZTTopoOctree topo;
    topo.init(dim, SbVec3i32(16, 16, 16), 0);
    const auto expected = readAllTiles(path("conv" + suffix + ".jzt"), topo.getNumFileIDs(), 4096);
    const auto written = readAllTiles(path("w" + suffix + ".jzt"), topo.getNumFileIDs(), 4096);
    for (int f = 0; f < topo.getNumFileIDs(); ++f)
      EXPECT_EQ(written[size_t(f)], expected[size_t(f)]) << "averaging " << pond << " file id " << f;
    // The histogram and the value ranges agree too.
    auto section = [](const std::string& header, const char* from, const char* to) {
      const size_t a = header.find(from), b = header.find(to);
      return a == std::string::npos || b == std::string::npos ? std::string() : header.substr(a, b - a);
    };
    const std::string c = readText(path("conv" + suffix + ".jzt")), w = readText(path("w" + suffix + ".jzt"));
    EXPECT_EQ(section(w, "<Min>", "</Histogram>"), section(c, "<Min>", "</Histogram>"));
    EXPECT_NE(section(c, "<Min>", "</Histogram>"), "");
    EXPECT_EQ(section(w, "<TileMinMax", "</TileMinMax>"), section(c, "<TileMinMax", "</TileMinMax>"));
  }
}

TEST_F(Converter, WriterCallsOutsideItsLifeAndBadTiles)
{
  SoJZTWriter writer;
  unsigned char tile[8 * 8 * 8] = {};
  EXPECT_EQ(writer.writeTile(SoJZTTileID(0), tile), SoConverter::CVT_NOT_INITIALIZED);
  EXPECT_EQ(writer.finish(true), SoConverter::CVT_NOT_INITIALIZED);

  SoConverterParameters* parameters = new SoConverterParameters;
  parameters->setVerbose(false);
  parameters->setTileDim(8);
  ASSERT_EQ(writer.initialize(path("t.jzt").c_str(), SbBox3f(SbVec3f(0, 0, 0), SbVec3f(1, 1, 1)), SbVec3i32(16, 16, 8),
                              SoDataSet::UNSIGNED_BYTE, parameters),
            0);
  EXPECT_TRUE(parameters->isFromWriter());
  ErrorCapture errors;
  EXPECT_EQ(writer.writeTile(SoJZTTileID(1000), tile), -1);
  EXPECT_TRUE(errors.has("SoConverter::writeTile", "Specified tileID does not correspond to any fileID."));
  EXPECT_EQ(writer.writeTile(SbVec3i32(99, 0, 0), tile, 0), -1);

  SoRef<SoCpuBufferObject> small = new SoCpuBufferObject;
  small->setSize(8 * 8 * 8 - 1);
  testing::internal::CaptureStdout();
  // A buffer smaller than a tile is an error, not a warning code.
  EXPECT_EQ(writer.writeTile(SoJZTTileID(1), small.ptr()), SoConverter::CVT_INPUT_PARAMS_PROBLEM);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "writeTile: Error the tile is larger than the specified buffer\n");

  std::memset(tile, 9, sizeof(tile));
  EXPECT_EQ(writer.writeTile(SbVec3i32(9, 1, 1), tile, 0), 0);
  EXPECT_EQ(writer.finish(false), 0);
  const auto tiles = readAllTiles(path("t.jzt"), 3, 512);
  EXPECT_EQ(tiles[2], std::vector<unsigned char>(512, 9));
  delete parameters;
}
} // namespace

namespace
{
// The writer takes the extent, dimension and type of a data set; the file's header has them.
TEST_F(Converter, WriterInitializedFromADataSet)
{
  const SbVec3i32 dim(20, 12, 10);
  FieldReader* reader = new FieldReader;
  reader->setField(dim, SoDataSet::UNSIGNED_SHORT, field8);
  SoDataSet dataSet;
  dataSet.setReader(reader);
  EXPECT_EQ(dataSet.extent.getValue(), SbBox3f(SbVec3f(0, 0, 0), SbVec3f(20, 12, 10)));
  const SbBox3f extent(SbVec3f(-1.5f, -2, -3), SbVec3f(5, 6.25f, 7));
  dataSet.extent.setValue(extent);
  const SoDataSet& constDataSet = dataSet;
  EXPECT_EQ(constDataSet.getDimension(), dim);
  EXPECT_EQ(constDataSet.getDataType(), SoDataSet::UNSIGNED_SHORT);

  std::vector<uint16_t> voxels;
  for (int z = 0; z < dim[2]; ++z)
    for (int y = 0; y < dim[1]; ++y)
      for (int x = 0; x < dim[0]; ++x)
        voxels.push_back(static_cast<uint16_t>(field8(x, y, z)));
  for (const bool withParameters : {false, true})
  {
    const std::string name = withParameters ? "ds_parameters" : "ds_options";
    SoJZTWriter writer;
    std::unique_ptr<SoConverterParameters> parameters;
    if (withParameters)
    {
      parameters.reset(new SoConverterParameters);
      parameters->setVerbose(false);
      parameters->setTileDim(8);
      ASSERT_EQ(writer.initialize(path(name + ".jzt").c_str(), constDataSet, parameters.get()), 0);
    }
    else
    {
      std::vector<std::string> options{"-q", "-t", "8"};
      std::vector<char*> argv;
      for (std::string& o : options)
        argv.push_back(o.data());
      ASSERT_EQ(writer.initialize(path(name + ".raw").c_str(), constDataSet, int(argv.size()), argv.data()), 0);
    }
    ASSERT_EQ(writer.writeSubVolume(SbBox3i32(SbVec3i32(0, 0, 0), dim - SbVec3i32(1, 1, 1)), voxels.data(), true, false), 0);
    ASSERT_EQ(writer.finish(true), 0);

    SoRef<SoVRJztFileReader> back = new SoVRJztFileReader;
    ASSERT_EQ(back->setFilename(path(name + ".jzt").c_str()), 0) << name;
    SbBox3f size;
    SoDataSet::DataType type = SoDataSet::UNSIGNED_BYTE;
    SbVec3i32 dimension;
    ASSERT_EQ(back->getDataChar(size, type, dimension), SoVolumeReader::RD_NO_ERROR) << name;
    EXPECT_EQ(size, extent) << name;
    EXPECT_EQ(dimension, dim) << name;
    EXPECT_EQ(type, SoDataSet::UNSIGNED_SHORT) << name;
  }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Writer nodes

namespace
{
struct OptionListCase
{
  const char* name;
  std::function<void(SoVRJztFileWriter&)> set;
  std::vector<std::string> expected;
};

TEST_F(Converter, WriterNodeOptionLists)
{
  const std::vector<OptionListCase> cases = {
    {"defaults", [](SoVRJztFileWriter&) {}, {"-t", "64", "-q", "-w", "L", "-s", "0"}},
    {"gzip default level", [](SoVRJztFileWriter& w) { w.compressionName = "gzip"; },
     {"-t", "64", "-q", "-w", "L", "-c", "gzip", "-l", "3", "-s", "0"}},
    {"jpeg default level", [](SoVRJztFileWriter& w) { w.compressionName = "jpeg"; },
     {"-t", "64", "-q", "-w", "L", "-c", "jpeg", "-l", "85", "-s", "0"}},
    {"explicit level", [](SoVRJztFileWriter& w) { w.compressionName = "gzip"; w.compressionLevel = 5; },
     {"-t", "64", "-q", "-w", "L", "-c", "gzip", "-l", "5", "-s", "0"}},
    {"range and values", [](SoVRJztFileWriter& w) {
       w.inputDataRange.setValue(0, 255);
       w.undefinedValue = 1234567.5;
       w.defaultValue = 2;
       w.tileDimension.setValue(SbVec3i32(32, 32, 16));
       w.enableHistogram = FALSE;
     }, {"-t", "32", "-q", "-w", "L", "-noHistogram", "-r", "0", "255", "-u", "1.23457e+06", "-v", "2", "-s", "0"}},
  };
  for (const OptionListCase& c : cases)
  {
    SoRef<SoVRJztFileWriter> writer = new SoVRJztFileWriter;
    c.set(*writer);
    writer->headerFilename = path("opt.jzt").c_str();
    writer->dimension.setValue(SbVec3i32(64, 64, 64));
    writer->initialize();
    EXPECT_EQ(writer->getWriterParameters(), c.expected) << c.name;
    writer->finish();
  }
}

TEST_F(Converter, ConfiguredWriterWritesTheFileAgain)
{
  const SbVec3i32 dim(48, 40, 32);
  FieldConverter converter(dim, SoDataSet::UNSIGNED_BYTE, field8);
  ASSERT_EQ(convertField(converter, path("src.jzt"), {"-t", "16", "-c", "gzip", "-C", "-v", "7"}), 0);
  SoRef<SoVRJztFileReader> reader = new SoVRJztFileReader;
  ASSERT_EQ(reader->setFilename(path("src.jzt").c_str()), 0);
  SoRef<SoVolumeWriter> generic = reader->getConfiguredWriter();
  ASSERT_NE(generic.ptr(), nullptr);
  ASSERT_TRUE(generic->isOfType(SoVRJztFileWriter::getClassTypeId()));
  SoVRJztFileWriter* writer = static_cast<SoVRJztFileWriter*>(generic.ptr());
  EXPECT_EQ(writer->dimension.getValue(), dim);
  EXPECT_EQ(writer->tileDimension.getValue(), SbVec3i32(16, 16, 16));
  EXPECT_EQ(writer->compressionName.getValue(), "gzip");
  EXPECT_EQ(writer->compressionLevel.getValue(), 3);
  EXPECT_EQ(writer->crcCheck.getValue() != FALSE, reader->useCRC32());
  EXPECT_EQ(writer->defaultValue.getValue(), 7.);
  EXPECT_EQ(writer->headerFilename.getValue(), path("src.jzt").c_str());

  writer->headerFilename = path("copy.jzt").c_str();
  ASSERT_TRUE(writer->initialize());
  {
    ErrorCapture errors;
    writer->lowResAlgorithm = 1;
    EXPECT_TRUE(errors.has("SoVRJztFileWriter::notify", "Forbidden modification of initialized writer."));
    writer->lowResAlgorithm = 0;
    EXPECT_FALSE(writer->writeSubSlice(0, SbBox2i32(), nullptr));
    EXPECT_TRUE(errors.has("SoVolumeWriter::writeSubSlice",
                           "A writer of type VRJztFileWriter cannot be used with writeSubSlice method. Please use the writeTile method."));
  }
  SoJZTTopoOctree topo;
  topo.init(dim, SbVec3i32(16, 16, 16), 0);
  const int first = topo.getSumFileIDsAtDepth(topo.getLevelMax() - 1);
  for (int f = first; f < topo.getNumFileIDs(); ++f)
  {
    SoRef<SoBufferObject> tile = reader->readTile(f, SbBox3i32());
    SoRef<SoCpuBufferObject> full = new SoCpuBufferObject;
    full->setSize(4096);
    const unsigned char* p = static_cast<const unsigned char*>(tile->map(SoBufferObject::READ_ONLY));
    unsigned char* q = static_cast<unsigned char*>(full->map(SoBufferObject::SET));
    for (size_t i = 0; i < 4096; ++i)
      q[i] = tile->getSize() >= 4096 ? p[i] : p[0];
    full->unmap();
    tile->unmap();
    ASSERT_TRUE(writer->writeTile(topo.getTileID(f), full.ptr()));
  }
  ASSERT_TRUE(writer->finish());
  ErrorCapture errors;
  EXPECT_FALSE(writer->writeTile(SoJZTTileID(0), nullptr));
  EXPECT_TRUE(errors.has("SoVRJztFileWriter::writeTile", "writer is not initialized."));
  EXPECT_EQ(readAllTiles(path("copy.jzt"), topo.getNumFileIDs(), 4096),
            readAllTiles(path("src.jzt"), topo.getNumFileIDs(), 4096));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The command-line program

#ifdef JZT_CONVERT_PROGRAM
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>

namespace
{
TEST_F(Converter, ProgramShowsProgressOnATerminal)
{
  const std::string source = path("fake.jzt");
  std::ofstream(source) << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<VolumeInformation>\n"
                           "  <Size><U>64</U><V>64</V><W>64</W></Size>\n  <TileSize><U>16</U><V>16</V><W>16</W></TileSize>\n"
                           "  <DataType>byte</DataType>\n  <FakeData Type=\"Perlin\"/>\n</VolumeInformation>\n";
  const std::string out = path("out.jzt");
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0)
  {
    ::execl(JZT_CONVERT_PROGRAM, "jztconvert", source.c_str(), "-o", out.c_str(), "-t", "16", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Everything the program shows, read until it ends (at most 60 s).
  std::string screen;
  char buffer[4096];
  for (int waited = 0; waited < 600;)
  {
    pollfd p{master, POLLIN, 0};
    const int r = ::poll(&p, 1, 100);
    if (r == 0)
    {
      ++waited;
      continue;
    }
    const ssize_t n = ::read(master, buffer, sizeof(buffer));
    if (n <= 0)
      break;
    screen.append(buffer, size_t(n));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << screen;
  EXPECT_NE(screen.find(" 1.4% done\r"), std::string::npos) << screen;
  EXPECT_NE(screen.find("100.0% done\r"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("100.1% done"), std::string::npos);
  EXPECT_NE(screen.find("Done."), std::string::npos);
  EXPECT_NE(screen.find(" expected uncompressed data file size: 299 008 bytes"), std::string::npos) << screen;
  EXPECT_TRUE(exists(out));
}
} // namespace
#endif
