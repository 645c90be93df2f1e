// Conversion of a synthetic unsigned 8-bit volume into the multi-resolution format (one thread,
// as a conversion runs), uncompressed and with gzip level 3, against:
//  - copying a file of the uncompressed output's size with cp, then sync;
//  - zlib's compress2 at level 3 over the same tiles (those of the uncompressed output).
// Every benchmark reports the uncompressed output bytes per second, so the ratios of their
// rates compare like with like. The synthetic volume is made in memory before any timing, so
// the conversion is measured, not the voxel generator. The volume's side is QLN_BENCH_JZT_SIDE
// voxels (default 1024, that is 1 GiB, held in memory); files go to QLN_BENCH_JZT_DIR (default
// /tmp). Runs vary with the machine's load: compare medians of several repetitions, interleaved
// (--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true), or run
// BM_PairedRatios, which times each ratio's two sides back to back and reports the ratios.
// The gzip conversions also report compress2_share: the part of the conversion's own time spent
// in compress2 (timed through the zlib loader). Measured within one run, it does not drift with
// the machine's speed, and it bounds the ratio to compress2: the rest is the converter's work.

#include <JZT/SoJZTLargeDataManagement.h>
#include <JZT/converters/SoBaseJZTConverter.h>
#include <JZT/converters/SoConverterParameters.h>
#include <JZT/readers/SoVolumeReader.h>
#include <Quillon/SoZlib.h>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int side()
{
  const char* s = std::getenv("QLN_BENCH_JZT_SIDE");
  return s ? std::atoi(s) : 1024;
}

std::string dir()
{
  const char* d = std::getenv("QLN_BENCH_JZT_DIR");
  return d ? d : "/tmp";
}

constexpr int kTile = 128;

// Smooth structures with a little noise, as a scanned volume: one row of voxels from x0 to x1.
constexpr unsigned kHashX = 73856093u, kHashY = 19349663u, kHashZ = 83492791u;
inline void voxelRow(int x0, int x1, int y, int z, unsigned char* out)
{
  const unsigned hyz = unsigned(y) * kHashY ^ unsigned(z) * kHashZ;
  const int yz = (y ^ z) >> 4;
  for (int x = x0; x <= x1; ++x)
    *out++ = static_cast<unsigned char>(((x + 2 * y) >> 3) + yz + ((unsigned(x) * kHashX ^ hyz) >> 29));
}

// The whole volume, made once before any timing: computing voxels costs about as much as the
// conversion itself, so the converter reads from memory, as a reader would from the page cache.
const std::vector<unsigned char>& volume()
{
  static const std::vector<unsigned char> data = [] {
    const size_t n = size_t(side());
    std::vector<unsigned char> v(n * n * n);
    for (size_t z = 0; z < n; ++z)
      for (size_t y = 0; y < n; ++y)
        voxelRow(0, int(n) - 1, int(y), int(z), v.data() + (z * n + y) * n);
    return v;
  }();
  return data;
}

class SyntheticReader : public SoVolumeReader
{
  SO_FIELDCONTAINER_HEADER(SyntheticReader);

public:
  static void initClass()
  {
    if (classTypeId.isBad())
    {
      SO_FIELDCONTAINER_INIT_CLASS(SyntheticReader, "BenchSyntheticReader", SoVolumeReader);
    }
  }
  SyntheticReader() { SO_FIELDCONTAINER_CONSTRUCTOR(SyntheticReader); }
  ReadError getDataChar(SbBox3f& size, SoDataSet::DataType& type, SbVec3i32& dim) override
  {
    const int n = side();
    size = SbBox3f(SbVec3f(0, 0, 0), SbVec3f(1, 1, 1));
    type = SoDataSet::UNSIGNED_BYTE;
    dim = SbVec3i32(n, n, n);
    return RD_NO_ERROR;
  }
  void getSubSlice(const SbBox2i32& box, int z, void* data) override
  {
    const size_t n = size_t(side());
    const size_t x0 = size_t(box.getMin()[0]), width = size_t(box.getMax()[0]) - x0 + 1;
    unsigned char* out = static_cast<unsigned char*>(data);
    for (int y = box.getMin()[1]; y <= box.getMax()[1]; ++y, out += width)
      std::memcpy(out, volume().data() + (size_t(z) * n + size_t(y)) * n + x0, width);
  }
};
SO_FIELDCONTAINER_SOURCE(SyntheticReader);

class SyntheticConverter : public SoBaseJZTConverter
{
protected:
  SoVolumeReader* getReader(const SbString&, const SbString&) override { return new SyntheticReader; }
};

int64_t fileSize(const std::string& path)
{
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

void removeOutput(const std::string& base)
{
  for (const char* ext : {".jzt", ".dat", ".fcp", ".jzt.bck", ".fcp.bck"})
    std::remove((base + ext).c_str());
}

// Converts into dir()/<name>; returns the data file's path.
std::string convertOnce(const std::string& name, bool gzip, bool statistics = true)
{
  const std::string base = dir() + "/" + name;
  removeOutput(base);
  std::vector<std::string> args{"convert", "synthetic.raw", "-q", "-o", base + ".jzt", "-t", std::to_string(kTile), "-m", "1024"};
  if (gzip)
    args.insert(args.end(), {"-c", "gzip", "-l", "3"});
  if (!statistics)
    args.push_back("-noHistogram");
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  SyntheticConverter converter;
  if (converter.convert(int(argv.size()), argv.data()) != 0)
    std::fprintf(stderr, "conversion failed\n");
  return base + ".dat";
}

// The uncompressed output made once before the benchmarks: the copy and compress2 read it, and
// its size is the byte count every benchmark reports.
const char* const kReference = "bench_jzt_reference";
int64_t g_uncompressedBytes = 0;

// On a virtual machine, memory the guest has not touched lately (or has handed back to the host)
// costs a host fault on first use, several times the cost of the copy itself: written file pages
// then run about ten times slower. Writing and deleting a scratch file of twice the output's size
// (room for the output and the conversion's own buffers) just before each timed run leaves
// recently used free pages, so the conversion and the copy start from the same state, the one a
// physical machine is always in.
void warmPageCache(int64_t bytes)
{
  ::sync(); // nothing written earlier is left for the timed run's sync
  const std::string path = dir() + "/bench_jzt_warm.tmp";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0)
    return;
  std::vector<char> chunk(size_t(8) << 20, 1);
  for (int64_t left = 2 * bytes; left > 0; left -= int64_t(chunk.size()))
    if (::write(fd, chunk.data(), chunk.size()) < 0)
      break;
  ::close(fd);
  std::remove(path.c_str());
}


// While alive, times every compress2 call made through the zlib loader.
class Compress2Timer
{
public:
  Compress2Timer()
    : m_zlib(SoZlib::instance())
  {
    s_seconds = 0;
    if (m_zlib)
    {
      s_compress2 = m_zlib->m_z_compress2;
      m_zlib->m_z_compress2 = timed;
    }
  }
  ~Compress2Timer()
  {
    if (m_zlib)
      m_zlib->m_z_compress2 = s_compress2;
    SoZlib::finish();
  }
  Compress2Timer(const Compress2Timer&) = delete;
  Compress2Timer& operator=(const Compress2Timer&) = delete;

  static double seconds() { return s_seconds; }

private:
  static int timed(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen, int level)
  {
    const auto start = std::chrono::steady_clock::now();
    const int code = s_compress2(dest, destLen, source, sourceLen, level);
    s_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return code;
  }

  SoZlib* m_zlib;
  static inline double s_seconds = 0;
  static inline int (*s_compress2)(Bytef*, uLongf*, const Bytef*, uLong, int) = nullptr;
};

// Runs one conversion then sync, and records how long each took (seconds, summed over the
// iterations): the sync is the output's write-back the conversion left to the disk.
template <class Conversion>
void timedConversion(benchmark::State& state, Conversion conversion)
{
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  conversion();
  const Clock::time_point converted = Clock::now();
  ::sync();
  state.counters["convert_s"] += std::chrono::duration<double>(converted - start).count();
  state.counters["sync_s"] += std::chrono::duration<double>(Clock::now() - converted).count();
}

// One conversion into dir()/<name> per iteration, each from the same warm state.
void BM_Convert(benchmark::State& state, const char* name, bool gzip, bool statistics)
{
  const std::string base = dir() + "/" + name;
  double compress2Seconds = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    removeOutput(base);
    warmPageCache(g_uncompressedBytes);
    state.ResumeTiming();
    const Compress2Timer compress2;
    timedConversion(state, [&] { convertOnce(name, gzip, statistics); });
    compress2Seconds += Compress2Timer::seconds();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * g_uncompressedBytes);
  if (gzip)
    state.counters["compress2_share"] = compress2Seconds / state.counters["convert_s"];
  removeOutput(base);
}

std::string referenceData()
{
  return dir() + "/" + kReference + ".dat";
}

// Copies the reference output with cp, then sync; false when cp fails.
bool copyWithCpAndSync()
{
  const std::string dst = dir() + "/bench_jzt_copy.dat";
  const bool copied = std::system(("cp '" + referenceData() + "' '" + dst + "' && sync").c_str()) == 0;
  std::remove(dst.c_str());
  return copied;
}

// Compresses every tile of the reference output with compress2 at level 3, as the conversion
// compresses its tiles; false when the reference cannot be read.
bool compressReferenceTiles()
{
  const std::string src = referenceData();
  const int fd = ::open(src.c_str(), O_RDONLY);
  const size_t size = size_t(fileSize(src));
  void* map = fd >= 0 && size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  if (map == MAP_FAILED)
  {
    if (fd >= 0)
      ::close(fd);
    return false;
  }
  const size_t tileBytes = size_t(kTile) * kTile * kTile;
  std::vector<unsigned char> out(compressBound(uLong(tileBytes)));
  for (size_t offset = 0; offset + tileBytes <= size; offset += tileBytes)
  {
    uLongf n = uLongf(out.size());
    compress2(out.data(), &n, static_cast<const Bytef*>(map) + offset, uLong(tileBytes), 3);
    benchmark::DoNotOptimize(out.data());
  }
  ::munmap(map, size);
  ::close(fd);
  return true;
}

void BM_CopyWithCpAndSync(benchmark::State& state)
{
  for (auto _ : state)
  {
    state.PauseTiming();
    warmPageCache(g_uncompressedBytes);
    state.ResumeTiming();
    if (!copyWithCpAndSync())
      state.SkipWithError("cp failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * g_uncompressedBytes);
}

void BM_Compress2Tiles(benchmark::State& state)
{
  for (auto _ : state)
    if (!compressReferenceTiles())
      state.SkipWithError("no uncompressed output to read");
  state.SetBytesProcessed(int64_t(state.iterations()) * g_uncompressedBytes);
}

// Seconds that one run of 'work' takes, started from the same warm state as every other run.
template <class Work>
double warmedSeconds(Work work)
{
  warmPageCache(g_uncompressedBytes);
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0. : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The two ratios of the targets, each from runs made back to back (in alternating order) so
// that both sides of a ratio see the same machine, whose speed drifts between repetitions:
// conversion rate over the rate of cp + sync (uncompressed), and over compress2's rate (gzip),
// the median of QLN_BENCH_JZT_PAIRS pairs (default 5), with the lowest and highest.
void BM_PairedRatios(benchmark::State& state)
{
  const char* pairsText = std::getenv("QLN_BENCH_JZT_PAIRS");
  const int pairs = std::max(1, pairsText ? std::atoi(pairsText) : 5);
  const auto plain = [] {
    convertOnce("bench_jzt_plain", false);
    ::sync();
  };
  std::vector<double> uncompressed, compressed, shares;
  const auto gzip = [&shares] {
    const Compress2Timer compress2;
    const auto start = std::chrono::steady_clock::now();
    convertOnce("bench_jzt_gzip", true);
    shares.push_back(Compress2Timer::seconds() /
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    ::sync();
  };
  for (auto _ : state)
    for (int p = 0; p < pairs; ++p)
    {
      const bool conversionFirst = p % 2 == 0;
      double conversion = 0, copy = 0, compress = 0, gzipConversion = 0;
      if (conversionFirst)
      {
        conversion = warmedSeconds(plain);
        copy = warmedSeconds(copyWithCpAndSync);
        gzipConversion = warmedSeconds(gzip);
        compress = warmedSeconds(compressReferenceTiles);
      }
      else
      {
        copy = warmedSeconds(copyWithCpAndSync);
        conversion = warmedSeconds(plain);
        compress = warmedSeconds(compressReferenceTiles);
        gzipConversion = warmedSeconds(gzip);
      }
      removeOutput(dir() + "/bench_jzt_plain");
      removeOutput(dir() + "/bench_jzt_gzip");
      // Both sides of a pair process the same bytes: the ratio of rates is the inverse ratio
      // of times.
      uncompressed.push_back(copy / conversion);
      compressed.push_back(compress / gzipConversion);
    }
  state.counters["uncompressed_vs_cp"] = median(uncompressed);
  state.counters["uncompressed_min"] = *std::min_element(uncompressed.begin(), uncompressed.end());
  state.counters["uncompressed_max"] = *std::max_element(uncompressed.begin(), uncompressed.end());
  state.counters["gzip_vs_compress2"] = median(compressed);
  state.counters["gzip_min"] = *std::min_element(compressed.begin(), compressed.end());
  state.counters["gzip_max"] = *std::max_element(compressed.begin(), compressed.end());
  state.counters["compress2_share"] = median(shares);
}

BENCHMARK_CAPTURE(BM_Convert, Uncompressed, "bench_jzt_plain", false, true)
  ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
// Without histogram and tile ranges: the tile path alone.
BENCHMARK_CAPTURE(BM_Convert, UncompressedNoStatistics, "bench_jzt_nostat", false, false)
  ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CopyWithCpAndSync)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Compress2Tiles)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Convert, Gzip, "bench_jzt_gzip", true, true)
  ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PairedRatios)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
  SoJZTLargeDataManagement::init();
  SyntheticReader::initClass();
  volume();
  g_uncompressedBytes = fileSize(convertOnce(kReference, false));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  removeOutput(dir() + "/" + kReference);
  SoJZTLargeDataManagement::finish();
  return 0;
}
