#include <Clustra/ScClustraApp.h>

ScClustraApp* ScClustraApp::s_instance = nullptr;

ScClustraApp::ScClustraApp()
{
  s_instance = this;
  ClustraInstance = this;
}

ScClustraApp::~ScClustraApp()
{
  if (ClustraInstance == this)
    ClustraInstance = nullptr;
  if (s_instance == this)
    s_instance = nullptr;
}
