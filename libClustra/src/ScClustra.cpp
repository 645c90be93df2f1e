#include <Clustra/ScClustra.h>
#include <Clustra/ScInitModuleCmd.h>
#include <Clustra/ScNodesInit.h>
#include <Clustra/ScSyncCmd.h>
#include <Clustra/ScLog.h>

#include <Clustra/ScOutputBuffer.h>

#include <Quillon/QlnMemory.h>
#include <Quillon/SbFileHelper.h>
#include <Quillon/SoDB.h>
#include <Quillon/SoPreferences.h>

#include <cstdio>

ScClustra* ClustraInstance = nullptr;
ScClustra* ClustraKVXInstance = nullptr;

bool ScClustra::g_useSignalAvail = true;
bool ScClustra::g_useSignalRead = false;
bool ScClustra::g_writeByStream = false;
FILE* ScClustra::m_outputFile = nullptr;

namespace
{
struct HeaderEntry
{
  const char* header;
  bool binary;
  float version;
};
const HeaderEntry HEADERS[] = {
    {"#Clustra V6.0 ascii", false, 6.0f}, {"#Clustra V6.0 binary", true, 6.0f},
    {"#Clustra V7.0 ascii", false, 7.0f}, {"#Clustra V7.0 binary", true, 7.0f},
    {"#Clustra V8.0 ascii", false, 8.0f}, {"#Clustra V8.0 binary", true, 8.0f},
};

void registerLogFilters()
{
  ScLogInit = ClustraLog.registerFilterType("INIT");
  ScLogConnect = ClustraLog.registerFilterType("CONNECT");
  ScLogInfo = ClustraLog.registerFilterType("INFO");
  ScLogDebug = ClustraLog.registerFilterType("DEBUG");
  ScLogNotify = ClustraLog.registerFilterType("NOTIFY");
}
} // namespace

void checkDebug(bool enter)
{
  if (!enter)
    return;
  std::fputs("__debugBreak() called\n", stderr);
  volatile bool waitForDebugger = true;
  while (waitForDebugger)
  {
  }
}

ScClustra::ScClustra() : m_instanceMutex(new SbThreadMutex)
{
  registerLogFilters();
  checkDebug(SoPreferences::getBool("CLUSTRA_BREAKPOINT", FALSE));

  g_useSignalAvail = SoPreferences::getBool("CLUSTRA_SIG_AVAIL", TRUE);
  if (!g_useSignalAvail)
    ClustraLog.post(ScLogInit, "Warning: CLUSTRA_SIG_AVAIL overrided by user. (enabled)\n");
  g_useSignalRead = SoPreferences::getBool("CLUSTRA_SIG_READ", FALSE);
  if (g_useSignalRead)
    ClustraLog.post(ScLogInit, "Warning: CLUSTRA_SIG_READ overrided by user. (enabled)\n");
  g_writeByStream = SoPreferences::getBool("CLUSTRA_WRITE_OUTPUT_STREAM", FALSE);
  if (g_writeByStream)
    ClustraLog.post(ScLogInit, "Warning: CLUSTRA_WRITE_OUTPUT_STREAM overrided by user. (enabled)\n");

  SoDB::init();
  m_isBinary = SoPreferences::getBool("CLUSTRA_BINARY", TRUE);

  for (const HeaderEntry& h : HEADERS)
    if (!SoDB::registerHeader(h.header, h.binary, h.version, nullptr, nullptr, nullptr))
      ClustraLog.post(ScLogInit, "Unable to register %s header.\n", h.header + 1);

  ScNodesInit::initClasses();
  // Keys 0 and 1 in every process, before any other command.
  ScSyncCmd::Instance()->registerCmd();
  ScInitModuleCmd::Instance()->registerCmd();

  for (int i = 0; i < NUM_STEREO_FLAGS; ++i)
    m_availableStereo[i] = (i == 0 || i == 10 || i == 11 || i == 12);
}

ScClustra::~ScClustra()
{
  ScNodesInit::exitClasses();
  delete m_instanceMutex;
  SoDB::finish();
}

bool ScClustra::checkFailed()
{
  if (m_hasFailed)
  {
    m_hasFailed = false;
    disconnect(STD);
  }
  return m_hasFailed;
}

const char* ScClustra::getHeader(bool binary)
{
  return binary ? "#Clustra V8.0 binary" : "#Clustra V8.0 ascii";
}

void* ScClustra::outputReallocCB(void* buffer, size_t newSize)
{
  void* grown = QlnRealloc(__FILE__, __LINE__, buffer, newSize);
  if (!grown)
    ClustraLog.postError("Cannot realloc buffer. Request for size %u.\n", static_cast<unsigned>(newSize));
  return grown;
}

void ScClustra::createDebugOutputFile(const SbString& name)
{
  closeDebugOutputFile();
  if (name.getLength() == 0)
    return;
  m_outputFile = SbFileHelper::open(name, "w");
  if (!m_outputFile)
  {
    ClustraLog.post(ScLogInit, "Unable to create debug output file %s\n", name.getString());
    return;
  }
  if (!g_writeByStream || !ClustraInstance)
    return;
  if (auto* buffer = dynamic_cast<ScOutputBuffer*>(ClustraInstance->getOutputBuffer()))
  {
    for (unsigned i = 0; i < buffer->getStreamSize(); ++i)
      std::fputc('$', m_outputFile);
    std::fputc('\n', m_outputFile);
  }
}

void ScClustra::writeToDebugOutputFile(const void* data, size_t size)
{
  if (!m_outputFile)
    return;
  std::fwrite(data, 1, size, m_outputFile);
  if (g_writeByStream)
    std::fputc('\n', m_outputFile);
  std::fflush(m_outputFile);
}

void ScClustra::closeDebugOutputFile()
{
  if (m_outputFile)
    SbFileHelper::close(m_outputFile);
  m_outputFile = nullptr;
}
