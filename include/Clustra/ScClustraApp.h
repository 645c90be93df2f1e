#pragma once
// The application's process object: rank 0, created by SoClustra::init() and destroyed by the
// last SoClustra::finish(). Publishes itself as ClustraInstance while it lives.
//
// connect() sends the active configuration to the daemon, takes the completed configuration
// back and opens the link to the gateway; run() then streams: the application-to-gateway thread
// sends the output packets, the gateway-to-application thread fills the input ring (or runs
// direct commands at once), and a timer sensor executes returned commands on the main thread.
// A failing link thread only marks the object failed; the main thread disconnects at its next
// checkFailed().

#include <Clustra/ScClustra.h>

class SbThread;
class ScCommunicationApp;
class ScInputBuffer;
class ScOutputBuffer;
class ScTileLoadBalancing;
class SoSensor;
class SoTimerSensor;

class ScClustraApp : public ScClustra
{
public:
  ScClustraApp();
  ~ScClustraApp() override;

  void connect() override;
  // STD tears the connection down; any other type only marks the object failed.
  void disconnect(DisconnectType type) override;
  int getNumRunningNodes() override;
  int getRank() override { return 0; }
  ScInput* getInputBuffer() override;
  ScOutput* getOutputBuffer() override;

  // Checks a configuration and fills its record (master, tracker, gateway, parameters, one node
  // record per render unit); false after posting the reason.
  bool checkConfiguration(ScConfig* config) override;
  // Stereo flag 13: set when a flat screen or screen of the tree is not monoscopic.
  void checkStereoConfiguration(ScConfig* config);

  // Executes one returned command when one is waiting.
  void execute();
  static void ExecuteSensorCB(void* data, SoSensor* sensor);
  bool isAutoConfUsed() const { return m_isAutoConfUsed; }
  ScTileLoadBalancing* getTileLoadBalancingInstance() const { return m_tileLoadBalancingMngr; }

  // Whether the application runs a Qt event loop, and its version.
  static void setRunningQt(bool isQt, int qtVersion)
  {
    m_isQt = isQt;
    m_qtVersion = qtVersion;
  }
  static bool isRunningQt() { return m_isQt; }
  static bool isRunningQt(int& qtVersion)
  {
    qtVersion = m_qtVersion;
    return m_isQt;
  }

  // Set by the first application object; null when none lives.
  static ScClustraApp* getInstance() { return s_instance; }

  // Largest packet the gateway may announce (bytes).
  static const unsigned int MAX_PACKET = 64u << 20;

private:
  void run();
  void appToGatewayThread();
  void gatewayToAppThread();
  static void* appToGatewayThreadFunc(void* data);
  static void* gatewayToAppThreadFunc(void* data);

  ScOutputBuffer* m_outputBuffer = nullptr;
  ScCommunicationApp* m_connection = nullptr;
  SbThread* m_atgThread = nullptr;
  SbThread* m_gtaThread = nullptr;
  ScInputBuffer* m_inputBuffer = nullptr;
  ScTileLoadBalancing* m_tileLoadBalancingMngr = nullptr;
  bool m_isAutoConfUsed = false;
  SoTimerSensor* m_executeSensor = nullptr;

  static ScClustraApp* s_instance;
  static bool m_isQt;
  static int m_qtVersion;
};
