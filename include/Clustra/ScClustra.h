#pragma once
// The process-wide object of a cluster process (application, daemon, gateway, render unit).
// The base owns what every kind shares: the stream mode (binary or ASCII), the connection and
// failure flags, the compositing and local-redraw state and the stereo flags. Construction
// registers the log filters and the synchronisation and module commands, so that these two have
// keys 0 and 1 in every process. Each subclass publishes itself as ClustraInstance.

#include <Clustra/SoClustra.h>

#include <Quillon/SbString.h>
#include <Quillon/SbThreadMutex.h>

#include <atomic>
#include <cstddef>
#include <cstdio>

#include <vector>

class ScConfig;
class ScInput;
class ScOutput;
class SoClustraConfig;

class ScClustra
{
public:
  enum DisconnectType
  {
    STD = 0,
    FROM_ATG = 1,
    FROM_GTA = 2,
    FROM_ZTG = 3,
    FROM_GTZ = 4,
    FROM_ZTGTA = 5,
    FROM_ATGTZ = 6
  };
  static const int NUM_STEREO_FLAGS = 15;

  ScClustra();
  virtual ~ScClustra();
  ScClustra(const ScClustra&) = delete;
  ScClustra& operator=(const ScClustra&) = delete;

  virtual bool isConnected() { return m_isConnected; }
  virtual bool isRunningMultipipe() { return m_isRunningMultipipe; }
  virtual void setRunningMultipipe(bool flag) { m_isRunningMultipipe = flag; }
  // Performs the disconnection a link thread asked for; true when the object has failed.
  virtual bool checkFailed();
  virtual bool isUsingVnc();
  virtual void connect() {}
  virtual void disconnect(DisconnectType) {}
  virtual bool isBinary() { return m_isBinary; }
  virtual int getNumRunningNodes() { return 0; }
  // -1 without a render-unit rank (daemon), 0 in the application and the gateway.
  virtual int getRank() { return -1; }
  virtual int getLevel() { return 0; }
  virtual bool* getAvailableStereo() { return m_availableStereo; }
  virtual ScInput* getInputBuffer() { return nullptr; }
  virtual ScOutput* getOutputBuffer() { return nullptr; }
  virtual void setupCWD() {}

  // Configuration list. addConfiguration wraps the tree in a new ScConfig and keeps it when
  // checkConfiguration accepts it; the list then holds one reference of the tree, released when
  // the configuration is removed or cleared.
  virtual bool addConfiguration(SoClustraConfig* tree, const SbString& file);
  virtual bool checkConfiguration(ScConfig*) { return true; }
  // Reads a configuration file headed "#Clustra V6.0" to "V8.0": a V6.0 file is one
  // configuration of all its top-level nodes; in later versions every ClustraConfig node is one.
  bool addConfigurationFromFile(const SbString& file);
  // Deletes the records and releases the list's reference of each tree.
  void clearConfigurations();
  bool removeConfiguration(int index);
  bool removeConfiguration(SoClustraConfig* tree);
  int removeConfigurationFromFile(const SbString& file);
  int getConfigurationCount() const { return static_cast<int>(m_configList.size()); }
  ScConfig* getConfiguration(int index) const;
  void setSelectedConfiguration(int index);
  bool setSelectedConfiguration(SoClustraConfig* tree);
  bool setSelectedConfiguration(const SbString& name);
  void setActiveConfiguration(ScConfig* config);
  void setActiveConfiguration(SoClustraConfig* tree);
  // The cached active configuration, else the first active one (then cached); null when none.
  ScConfig* getActiveConfiguration() const;
  // Compositing mode from the active configuration's composer children; local redraw follows.
  virtual void setupState();

  SoClustra::CompositingType isComposing() const { return m_composingMode; }
  void setComposingMode(SoClustra::CompositingType mode) { m_composingMode = mode; }
  // True when redrawing locally, or when composing with local compositing set in the
  // parameters of the process object's active configuration.
  bool isLocalRedraw() const;
  void setBinary(bool binary) { m_isBinary = binary; }

  // Rewrites a file path with the first matching pair of the active configuration's
  // remotePathMapping (application path, render-unit path).
  static SbString convertFilePath(const SbString& path);

  static SbString getProductName() { return "Clustra"; }
  static const char* getHeader(bool binary);

  // Reallocation callback for the in-memory outputs (SoOutput::setBuffer): resizes the block to
  // exactly `newSize`; null (error posted) on failure.
  static void* outputReallocCB(void* buffer, size_t newSize);

  // Debug copy of a command stream, written by one stream thread of the process. With
  // CLUSTRA_WRITE_OUTPUT_STREAM the file starts with a ruler of '$' as long as a packet and
  // each block written is followed by a newline.
  static void createDebugOutputFile(const SbString& name);
  static void writeToDebugOutputFile(const void* data, size_t size);
  static void closeDebugOutputFile();

  // CLUSTRA_SIG_AVAIL: the input ring wakes its reader by a condition signal (else a semaphore).
  static bool g_useSignalAvail;
  // CLUSTRA_SIG_READ: the output buffer wakes its sender by a condition signal (else a semaphore).
  static bool g_useSignalRead;
  // CLUSTRA_WRITE_OUTPUT_STREAM.
  static bool g_writeByStream;

protected:
  // Marks the object failed from a link thread; the next checkFailed() disconnects.
  void setFailed() { m_hasFailed = true; }

  bool m_isConnected = false;
  // Set by link threads, consumed by the main thread.
  std::atomic<bool> m_hasFailed{false};
  bool m_localRedraw = true;
  bool m_availableStereo[NUM_STEREO_FLAGS];
  SbThreadMutex* m_instanceMutex;
  bool m_isBinary = true;
  SoClustra::CompositingType m_composingMode = SoClustra::NONE;
  bool m_isRunningMultipipe = false;
  std::vector<ScConfig*> m_configList;
  mutable ScConfig* m_activeConfig = nullptr;

  static FILE* m_outputFile;
};

// The process object of this process, or null.
extern ScClustra* ClustraInstance;
// The record session of an application that records, or null.
extern ScClustra* ClustraKVXInstance;

// Debug wait: with true, reports on standard error and waits for a debugger to clear the flag.
void checkDebug(bool enter);
