#include <Clustra/ScClustra.h>
#include <Clustra/ScLog.h>

#include <Quillon/SoDB.h>
#include <Quillon/SoPreferences.h>

#include <cstdio>

ScClustra* ClustraInstance = nullptr;
ScClustra* ClustraKVXInstance = nullptr;

bool ScClustra::g_useSignalAvail = true;
bool ScClustra::g_useSignalRead = false;
bool ScClustra::g_writeByStream = false;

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

  for (int i = 0; i < NUM_STEREO_FLAGS; ++i)
    m_availableStereo[i] = (i == 0 || i == 10 || i == 11 || i == 12);
}

ScClustra::~ScClustra()
{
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
