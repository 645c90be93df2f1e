#include <JZT/SoJZTLargeDataManagement.h>

#include <JZT/SoJZTMediator.h>
#include <JZT/SoJZTNodeFrontManager.h>
#include <JZT/SoVolumeHistogram.h>
#include <JZT/compressors/SoDataCompressor.h>
#include <JZT/compressors/SoGzipDataCompressor.h>
#include <JZT/compressors/SoJpegDataCompressor.h>
#include <JZT/readers/SoJZTReader.h>
#include <JZT/readers/SoRetilingReader.h>
#include <JZT/readers/SoVRJztFileBorderReader.h>
#include <JZT/readers/SoVRJztFileReader.h>
#include <JZT/readers/SoVolumeReader.h>
#include <JZT/tiles/SoCpuBufferAsyncBasicProperty.h>
#include <JZT/tiles/SoCpuBufferBasicProperty.h>
#include <JZT/tiles/SoCpuBufferBitSet.h>
#include <JZT/tiles/SoCpuBufferCompressed.h>
#include <JZT/tiles/SoCpuBufferFromVolumeReader.h>
#include <JZT/tiles/SoCpuBufferUniform.h>

#include <JZTP/readers/SiFileManage.h>

#include <Clustra/SoClustra.h>

#include <Quillon/SoDB.h>
#include <Quillon/SoModule.h>
#include <Quillon/SoPreferences.h>
#include <Quillon/algorithms/SoAlgorithms.h>

#include <mutex>

namespace
{
SoModule s_jztModule("libqor_jzt.so", "10.19.0.0", "", "Linux", true, true);

std::mutex g_initMutex;
int g_initCount = 0;
bool g_clustraStarted = false;
SoAlgorithms* g_algorithms = nullptr;
} // namespace

SoJZTLargeDataManagement::~SoJZTLargeDataManagement() = default;
SoJZTMediator::~SoJZTMediator() = default;

void SoJZTLargeDataManagement::init()
{
  std::lock_guard<std::mutex> lock(g_initMutex);
  if (g_initCount++ > 0)
    return;
  SoDB::init();
  g_clustraStarted = !SoPreferences::getBool("QLN_NOTUSEGPU", FALSE);
  if (g_clustraStarted)
    SoClustra::init();
  SoAlgorithms::init();
  g_algorithms = new SoAlgorithms;

  SiFileManage::initClass();
  SoCpuBufferBasicProperty::initClass();
  SoCpuBufferBitSet::initClass();
  SoCpuBufferCompressed::initClass();
  SoCpuBufferFromVolumeReader::initClass();
  SoCpuBufferUniform::initClass();
  SoCpuBufferAsyncBasicProperty::initClass();
  SoDataCompressor::initClass();
  SoGzipDataCompressor::initClass();
  SoJpegDataCompressor::initClass();
  SoJZTNodeFrontManager::initClass();
  SoVolumeHistogram::initClass();
  SoVolumeReader::initClass();
  SoJZTReader::initClass();
  SoVRJztFileReader::initClass();
  SoVRJztFileBorderReader::initClass();
  SoRetilingReader::initClass();
  SiFileManage::initPerfCounter();
}

void SoJZTLargeDataManagement::finish()
{
  std::lock_guard<std::mutex> lock(g_initMutex);
  if (g_initCount == 0 || --g_initCount > 0)
    return;
  SoRetilingReader::exitClass();
  SoVRJztFileBorderReader::exitClass();
  SoVRJztFileReader::exitClass();
  SoJZTReader::exitClass();
  SoVolumeReader::exitClass();
  SoVolumeHistogram::exitClass();
  SoJZTNodeFrontManager::exitClass();
  SoJpegDataCompressor::exitClass();
  SoGzipDataCompressor::exitClass();
  SoDataCompressor::exitClass();
  SoCpuBufferAsyncBasicProperty::exitClass();
  SoCpuBufferUniform::exitClass();
  SoCpuBufferFromVolumeReader::exitClass();
  SoCpuBufferCompressed::exitClass();
  SoCpuBufferBitSet::exitClass();
  SoCpuBufferBasicProperty::exitClass();

  delete g_algorithms;
  g_algorithms = nullptr;
  SoAlgorithms::finish();
  if (g_clustraStarted)
    SoClustra::finish();
  SoDB::finish();
}

bool SoJZTLargeDataManagement::isInitialized()
{
  std::lock_guard<std::mutex> lock(g_initMutex);
  return g_initCount > 0;
}

SoAlgorithms* SoJZTLargeDataManagement::getAlgorithmsInterface()
{
  return g_algorithms;
}
