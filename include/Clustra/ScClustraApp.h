#pragma once
// The application's process object: rank 0, created by SoClustra::init() and destroyed by the
// last SoClustra::finish(). Publishes itself as ClustraInstance while it lives.

#include <Clustra/ScClustra.h>

class ScClustraApp : public ScClustra
{
public:
  ScClustraApp();
  ~ScClustraApp() override;

  int getRank() override { return 0; }

  // Checks a configuration and fills its record (master, tracker, gateway, parameters, one node
  // record per render unit); false after posting the reason.
  bool checkConfiguration(ScConfig* config) override;
  // Stereo flag 13: set when a flat screen or screen of the tree is not monoscopic.
  void checkStereoConfiguration(ScConfig* config);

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

  // Set by SoClustra::init(); null when the application object was not created by it.
  static ScClustraApp* getInstance() { return s_instance; }

private:
  static ScClustraApp* s_instance;
  static bool m_isQt;
  static int m_qtVersion;
};
