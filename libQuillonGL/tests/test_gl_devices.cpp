// GPU enumeration: a fake `lspci`/`nvidia-smi` pair first on PATH for the NVIDIA branch,
// and the real tools of this machine (no NVIDIA GPU) for the fallback.
#include "GLLayerTestSupport.h"

#include <Quillon/SoGLDevice.h>
#include <Quillon/SoGLScreenDevice.h>
#include <Quillon/SoPreferences.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace qlntest;

namespace
{
// A folder of fake tools put first on PATH for the scope; enumeration state reset around it.
class FakeToolsOnPath
{
public:
  FakeToolsOnPath()
  {
    char pattern[] = "/tmp/qln_fake_gpu_XXXXXX";
    m_dir = ::mkdtemp(pattern);
    m_oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", (m_dir + ":" + m_oldPath).c_str(), 1);
  }
  ~FakeToolsOnPath()
  {
    ::setenv("PATH", m_oldPath.c_str(), 1);
    for (const std::string& file : m_files)
      std::remove(file.c_str());
    ::rmdir(m_dir.c_str());
  }
  FakeToolsOnPath(const FakeToolsOnPath&) = delete;
  FakeToolsOnPath& operator=(const FakeToolsOnPath&) = delete;

  void addScript(const std::string& name, const std::string& body)
  {
    const std::string path = m_dir + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0755);
    m_files.push_back(path);
  }

private:
  std::string m_dir;
  std::string m_oldPath;
  std::vector<std::string> m_files;
};

// Two GPUs as lspci and nvidia-smi describe them.
const char* const kFakeLspci = R"SH(cat <<'LIST'
00:02.0 VGA compatible controller: Matrox Electronics Systems Ltd. Integrated Matrox G200eW3
3b:00.0 3D controller: NVIDIA Corporation GA100 [A100 PCIe 40GB] (rev a1)
d8:00.0 3D controller: NVIDIA Corporation TU102GL [Quadro RTX 6000/8000] (rev a1)
LIST
)SH";

const char* const kFakeNvidiaSmi = R"SH(if [ "$1" = "-L" ]; then
  echo "GPU 0: NVIDIA A100-PCIE-40GB (UUID: GPU-1)"
  echo "GPU 1: Quadro RTX 8000 (UUID: GPU-2)"
  exit 0
fi
index=$2
case "$3" in
  --query-gpu=name) [ "$index" = 0 ] && echo "NVIDIA A100-PCIE-40GB" || echo "Quadro RTX 8000" ;;
  --query-gpu=memory.total) [ "$index" = 0 ] && echo "40960 MiB" || echo "24576 MiB" ;;
  --query-gpu=driver_version) [ "$index" = 0 ] && echo "535.104.05" || echo "535.104.06" ;;
esac
)SH";

class GLDeviceTest : public ::testing::Test
{
protected:
  void TearDown() override
  {
    // Back to "not enumerated" for the next test.
    for (int i = 0; i < 8 && isEnumerated(); ++i)
      SoGLDevice::exitClass();
  }
  static bool isEnumerated()
  {
    for (SoDevice* device : SoDevice::getDevices())
      if (dynamic_cast<SoGLDevice*>(device) != nullptr)
        return true;
    return false;
  }
};
} // namespace

TEST_F(GLDeviceTest, EnumeratesNvidiaGpusWithTheirMemoryAndDrivers)
{
  FakeToolsOnPath tools;
  tools.addScript("lspci", kFakeLspci);
  tools.addScript("nvidia-smi", kFakeNvidiaSmi);

  ErrorCapture errors;
  ASSERT_EQ(SoGLDevice::getDevicesCount(), 2u);
  SoGLDevice* first = SoGLDevice::getDevice(0);
  SoGLDevice* second = SoGLDevice::getDevice(1);

  struct Expected
  {
    SoGLDevice* device;
    const char* name;
    unsigned long long memory;
    const char* driver;
  };
  const Expected table[] = {
      {first, "NVIDIA A100-PCIE-40GB", 40960ull << 20, "535.104.05"},
      {second, "Quadro RTX 8000", 25769803776ull, "535.104.06"},
  };
  for (const Expected& row : table)
  {
    EXPECT_STREQ(row.device->getDeviceName().getString(), row.name);
    EXPECT_EQ(row.device->getTotalMemory(), row.memory) << row.name;
    EXPECT_STREQ(row.device->getDriverVersion().getString(), row.driver);
    EXPECT_EQ(row.device->getLogicalUnits(), 1u);
    EXPECT_EQ(row.device->getVideoCardType(), SoGLDevice::VC_NVIDIA);
  }
  // The first GPU stands first in the core's device list.
  ASSERT_FALSE(SoDevice::getDevices().empty());
  EXPECT_EQ(SoDevice::getDevices().front(), first);
  EXPECT_EQ(SoGLDevice::findFirstAvailableDevice(), first);
  EXPECT_THROW(SoGLDevice::getDevice(5), std::out_of_range);
  EXPECT_THROW(SoGLDevice::getDevice(-1), std::out_of_range);

  ASSERT_EQ(errors.posts().size(), 1u);
  EXPECT_EQ(errors.posts()[0].severity, SoDebugError::INFO);
  EXPECT_EQ(errors.posts()[0].message,
            "Available GPUs : \n - NVIDIA A100-PCIE-40GB\n - Quadro RTX 8000\nGPU used : NVIDIA A100-PCIE-40GB");

  // Queried again: enumerated once only.
  EXPECT_EQ(SoGLDevice::getDevicesCount(), 2u);
}

TEST_F(GLDeviceTest, UnreadableMemoryKeepsTheDefaultAndIsReported)
{
  FakeToolsOnPath tools;
  tools.addScript("lspci", kFakeLspci);
  tools.addScript("nvidia-smi", R"SH(if [ "$1" = "-L" ]; then echo "GPU 0: X"; exit 0; fi
case "$3" in
  --query-gpu=name) echo "Mystery GPU" ;;
  --query-gpu=memory.total) echo "[N/A]" ;;
  --query-gpu=driver_version) echo "1.0" ;;
esac
)SH");
  ErrorCapture errors;
  ASSERT_EQ(SoGLDevice::getDevicesCount(), 1u);
  EXPECT_EQ(SoGLDevice::getDevice(0)->getTotalMemory(), 0x20000000ull);
  EXPECT_TRUE(errors.contains("Could not retrieve memory for device Mystery GPU."));
}

TEST_F(GLDeviceTest, WithoutNvidiaGpuOneDefaultDeviceIsMade)
{
  // This machine: no NVIDIA GPU (and no lspci), so the default device.
  ErrorCapture errors;
  ASSERT_EQ(SoGLDevice::getDevicesCount(), 1u);
  SoGLDevice* device = SoGLDevice::getDevice(0);
  EXPECT_EQ(device->getTotalMemory(), 536870912ull);
  EXPECT_STREQ(device->getDeviceName().getString(), "Unknown");
  EXPECT_STREQ(device->getDriverVersion().getString(), "0.0");
  EXPECT_EQ(device->getVideoCardType(), SoGLDevice::VC_UNKNOWN);
  EXPECT_EQ(device->getScreenDevicesCount(), 0u);
  EXPECT_EQ(device->getScreenDevice(0), nullptr);
  EXPECT_EQ(device->getMainScreenDevice(), nullptr);
  EXPECT_EQ(device->getDeviceSettings(), nullptr);

  const auto posts = errors.posts();
  ASSERT_EQ(posts.size(), 3u);
  EXPECT_EQ(posts[0].severity, SoDebugError::ERROR);
  EXPECT_EQ(posts[0].message, "Only Nvidia GPU are supported when using EGL.");
  EXPECT_EQ(posts[1].severity, SoDebugError::WARNING);
  EXPECT_EQ(posts[1].message, "Failed to get the number of GPUs.");
  EXPECT_EQ(posts[2].severity, SoDebugError::WARNING);
  EXPECT_EQ(posts[2].message, "Device initialization with default values not based on the hardware.");
}

TEST_F(GLDeviceTest, AvailableMemoryFallsBackToTheTotalOnLlvmpipe)
{
  SoGLDevice* device = SoGLDevice::findFirstAvailableDevice();
  ASSERT_NE(device, nullptr);
  ErrorCapture errors;
  unsigned long long allocated = 1, available = 0;
  device->getMemoryInfo(allocated, available);
  EXPECT_EQ(available, device->getTotalMemory()) << "llvmpipe has no memory information extension";
  EXPECT_EQ(allocated, 0u);
  EXPECT_TRUE(errors.contains("unable to query available memory on GPU (set to 0)."));
  EXPECT_EQ(SoGLContext::getCurrent(false), nullptr) << "the hidden window was released";
}

TEST_F(GLDeviceTest, NotUseGpuPreferenceHidesTheDevices)
{
  ASSERT_NE(SoGLDevice::findFirstAvailableDevice(), nullptr);
  SoPreferences::setBool("QLN_NOTUSEGPU", TRUE);
  EXPECT_EQ(SoGLDevice::findFirstAvailableDevice(), nullptr) << "even after enumeration";
  SoPreferences::setValue("QLN_NOTUSEGPU", nullptr);
  EXPECT_NE(SoGLDevice::findFirstAvailableDevice(), nullptr);
}

TEST_F(GLDeviceTest, ExitClassUnregistersTheDevices)
{
  ASSERT_EQ(SoGLDevice::getDevicesCount(), 1u);
  SoGLDevice::exitClass();
  EXPECT_FALSE(isEnumerated());
  SoGLDevice::exitClass(); // unmatched: nothing
  EXPECT_FALSE(isEnumerated());
}
