#include <Clustra/ScClustraApp.h>
#include <Clustra/ScCmd.h>
#include <Clustra/ScCmdType.h>

ScClustraApp* ScClustraApp::s_instance = nullptr;
bool ScClustraApp::m_isQt = false;
int ScClustraApp::m_qtVersion = 0;

ScClustraApp::ScClustraApp()
{
  s_instance = this;
  ClustraInstance = this;
}

ScClustraApp::~ScClustraApp()
{
  clearConfigurations();
  // The command table and the serialisation lock go with the application object.
  ScCmdType::clean();
  ScCmd::finish();
  if (ClustraInstance == this)
    ClustraInstance = nullptr;
  if (s_instance == this)
    s_instance = nullptr;
}
