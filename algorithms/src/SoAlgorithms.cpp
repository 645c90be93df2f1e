// Module entry of the CPU algorithms: start-up and shut-down, factories, module loading.

#include <Quillon/algorithms/SoAlgorithms.h>

#include <Quillon/algorithms/SoArithmetic.h>
#include <Quillon/algorithms/SoConversion.h>
#include <Quillon/algorithms/SoConvolution.h>
#include <Quillon/algorithms/SoDataExtract.h>
#include <Quillon/algorithms/SoJZTAlgorithms.h>
#include <Quillon/algorithms/SoSeismic.h>

#include <Quillon/SbThreadMutex.h>
#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoCpuContext.h>
#include <Quillon/SoDynamicLibManager.h>
#include <Quillon/SoModule.h>

#include <algorithm>
#include <vector>


namespace {

// Constructed at library load in this order: banner, module list, mutex.
SoModule g_SoAlgorithmsModule("libqor_quillon_computing_algorithms.so", "10.19.0.0", "", "Linux", false, true);
std::vector<SoAlgorithms::Module*> s_loadedModules;
SbThreadMutex s_initThreadMutex;
int s_initRefCount = 0;

const char* const kCreateFunctionName = "createAlgorithmsInterface";

// A module is named by its file name only: it is then found on the library search path and
// never in a folder that came with the caller's data.

std::vector<SoAlgorithms::Module*>::iterator findModule(const SbString& name)
{
  return std::find_if(s_loadedModules.begin(), s_loadedModules.end(),
                      [&](const SoAlgorithms::Module* module) { return module->libraryName == name; });
}

} // namespace

SoAlgorithms::~SoAlgorithms() = default;

void SoAlgorithms::init()
{
  s_initThreadMutex.lock();
  if (s_initRefCount == 0)
  {
    SoDataExtract::initClass();
    SoSeismic::initClass();
    SoConversion::initClass();
    SoArithmetic::initClass();
    SoConvolution::initClass();
  }
  ++s_initRefCount;
  s_initThreadMutex.unlock();
}

void SoAlgorithms::finish()
{
  s_initThreadMutex.lock();
  if (s_initRefCount > 0 && --s_initRefCount == 0)
  {
    SoConvolution::exitClass();
    SoArithmetic::exitClass();
    SoConversion::exitClass();
    SoSeismic::exitClass();
    SoDataExtract::exitClass();
  }
  s_initThreadMutex.unlock();
}

bool SoAlgorithms::isInitialized()
{
  s_initThreadMutex.lock();
  const bool initialized = s_initRefCount > 0;
  s_initThreadMutex.unlock();
  return initialized;
}

SoAlgorithms* SoAlgorithms::loadAlgorithmsModule(const SbString& name)
{
  auto found = findModule(name);
  if (found != s_loadedModules.end())
  {
    ++(*found)->useCount;
    return (*found)->createInterface();
  }
  // A bare name is looked up on the library's search path, a path is loaded as given: which
  // library to load is the caller's choice. Only the empty name names nothing.
  if (name.isEmpty())
  {
    SoDebugError::post("SoAlgorithms::loadAlgorithmsModule", "empty module name");
    return nullptr;
  }
  if (!SoDynamicLibManager::loadLibrary(name, true))
    return nullptr;
  void* function = SoDynamicLibManager::lookUpFunction(name, kCreateFunctionName, true);
  if (!function)
  {
    SoDynamicLibManager::unloadLibrary(name);
    return nullptr;
  }
  Module* module = new Module{name, reinterpret_cast<SoAlgorithms* (*)()>(function), 1};
  s_loadedModules.push_back(module);
  return module->createInterface();
}

bool SoAlgorithms::unloadAlgorithmsModule(const SbString& name)
{
  auto found = findModule(name);
  if (found == s_loadedModules.end())
    return false;
  Module* module = *found;
  if (--module->useCount != 0)
    return true;
  SoDynamicLibManager::unloadLibrary(name);
  s_loadedModules.erase(found);
  delete module;
  return true;
}

SoBufferObject* SoAlgorithms::createBufferObject()
{
  return new SoCpuBufferObject;
}

SoDeviceContext* SoAlgorithms::createContext()
{
  return new SoCpuContext(nullptr);
}

SoDataExtract* SoAlgorithms::createDataExtractInterface()
{
  return new SoDataExtract;
}

SoSeismic* SoAlgorithms::createSeismicInterface()
{
  return new SoSeismic;
}

SoConversion* SoAlgorithms::createConversionInterface()
{
  return new SoConversion;
}

SoConvolution* SoAlgorithms::createConvolutionInterface()
{
  return new SoConvolution;
}

SoArithmetic* SoAlgorithms::createArithmeticInterface()
{
  return new SoArithmetic;
}

SoJZTAlgorithms* SoAlgorithms::createJZTAlgorithmsInterface()
{
  return new SoJZTAlgorithms;
}
