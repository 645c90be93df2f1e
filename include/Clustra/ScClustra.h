#pragma once
// The process-wide object of a cluster process (application, daemon, gateway, render unit).
// The base owns what every kind shares: the stream mode (binary or ASCII), the connection and
// failure flags, the compositing and local-redraw state and the stereo flags. Construction
// registers the log filters and the synchronisation and module commands, so that these two have
// keys 0 and 1 in every process. Each subclass publishes itself as ClustraInstance.

#include <Clustra/SoClustra.h>

#include <Quillon/SbString.h>
#include <Quillon/SbThreadMutex.h>

class ScInput;
class ScOutput;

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
  virtual bool isUsingVnc() { return false; }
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

  SoClustra::CompositingType isComposing() const { return m_composingMode; }
  void setComposingMode(SoClustra::CompositingType mode) { m_composingMode = mode; }
  bool isLocalRedraw() const { return m_localRedraw; }
  void setBinary(bool binary) { m_isBinary = binary; }

  static SbString getProductName() { return "Clustra"; }
  static const char* getHeader(bool binary);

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
  bool m_hasFailed = false;
  bool m_localRedraw = true;
  bool m_availableStereo[NUM_STEREO_FLAGS];
  SbThreadMutex* m_instanceMutex;
  bool m_isBinary = true;
  SoClustra::CompositingType m_composingMode = SoClustra::NONE;
  bool m_isRunningMultipipe = false;
};

// The process object of this process, or null.
extern ScClustra* ClustraInstance;
// The record session of an application that records, or null.
extern ScClustra* ClustraKVXInstance;

// Debug wait: with true, reports on standard error and waits for a debugger to clear the flag.
void checkDebug(bool enter);
