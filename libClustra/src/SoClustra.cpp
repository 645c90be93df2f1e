#include <Clustra/SoClustra.h>
#include <Clustra/ScClustraApp.h>

#include <Quillon/SoModule.h>
#include <Quillon/SoPreferences.h>

namespace
{
// Module banner of the library.
SoModule s_clustraModule("libqor_clustra.so", "10.19.0.0", "", "Linux", true, true);
} // namespace

int32_t SoClustra::s_initRefCount = 0;

void SoClustra::init()
{
  ++s_initRefCount;
  if (!ClustraInstance && !ScClustraApp::getInstance())
    new ScClustraApp;
}

void SoClustra::finish()
{
  if (s_initRefCount == 0)
    return;
  if (--s_initRefCount > 0)
    return;
  delete ScClustraApp::getInstance();
  s_initRefCount = 0;
}

bool SoClustra::isInitialized() { return s_initRefCount > 0; }

SbString SoClustra::getProductName() { return "Clustra"; }
const char* SoClustra::getVersion() { return "10.19.0.0"; }
const char* SoClustra::getCompactVersion() { return "10.19"; }
const char* SoClustra::getCompilationDate() { return __TIME__; }

void SoClustra::connect()
{
  if (ClustraInstance)
    ClustraInstance->connect();
}

void SoClustra::disconnect()
{
  if (ClustraInstance)
    ClustraInstance->disconnect(ScClustra::STD);
}

bool SoClustra::isConnected()
{
  if (!ClustraInstance || ClustraInstance->checkFailed())
    return false;
  if (ClustraInstance->getRank() > 0)
    return true;
  return ClustraInstance->isConnected();
}

bool SoClustra::isRunningCluster() { return isConnected(); }

bool SoClustra::isRunningMultipipe() { return ClustraInstance && ClustraInstance->isRunningMultipipe(); }

bool SoClustra::isRunningKVX() { return ClustraKVXInstance != nullptr; }

bool SoClustra::isZnru() { return ClustraInstance && ClustraInstance->getRank() > 0; }

SoClustra::CompositingType SoClustra::isComposing()
{
  return ClustraInstance ? ClustraInstance->isComposing() : NONE;
}

bool SoClustra::isLocalRedraw() { return !ClustraInstance || ClustraInstance->isLocalRedraw(); }

int SoClustra::getNumRenderUnits() { return ClustraInstance ? ClustraInstance->getNumRunningNodes() : 0; }

bool SoClustra::isUsingVnc() { return ClustraInstance && ClustraInstance->isUsingVnc(); }

bool SoClustra::isRemoteEnabled()
{
  static const bool enabled = SoPreferences::getBool("QLN_REMOTE_ENABLE", FALSE) != FALSE;
  return enabled;
}
