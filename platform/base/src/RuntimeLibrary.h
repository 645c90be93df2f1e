#pragma once
// Shared mechanics of the run-time library loaders (SoZlib, SoLibJpeg): one process-wide
// instance of function pointers, filled on the first instance() from a library opened with
// SoDynamicLibManager, counted by instance()/finish() and released with the last finish().

#include <Quillon/SbString.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoDynamicLibManager.h>

#include <memory>
#include <mutex>

template <class Functions>
class RuntimeLibrary
{
public:
  explicit RuntimeLibrary(const char* defaultName) : m_name(defaultName) {}

  // 'bind' fills the pointers of a fresh instance through bindSymbol(); false when any is missing.
  template <class Binder>
  Functions* acquire(const char* source, const char* what, Binder bind)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_count++ > 0)
      return m_functions.get();
    if (!SoDynamicLibManager::loadLibrary(m_name, false))
    {
      SoDebugError::post(source, "Unable to load %s (%s)", what, m_name.getString());
      return nullptr;
    }
    m_loadedName = m_name;
    auto functions = std::make_unique<Functions>();
    if (!bind(*this, *functions))
    {
      SoDebugError::post(source, "Unable to load %s (%s)", what, m_name.getString());
      SoDynamicLibManager::unloadLibrary(m_loadedName);
      m_loadedName = SbString();
      return nullptr;
    }
    m_functions = std::move(functions);
    return m_functions.get();
  }

  void release()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_count == 0 || --m_count > 0)
      return;
    m_functions.reset();
    if (!m_loadedName.isEmpty())
      SoDynamicLibManager::unloadLibrary(m_loadedName);
    m_loadedName = SbString();
  }

  void setName(const SbString& name)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_name = name;
  }

  // Resolves 'symbol' of the library being loaded into 'slot'; false when it is missing.
  template <class Fn>
  bool bindSymbol(const char* symbol, Fn& slot)
  {
    void* address = SoDynamicLibManager::lookUpFunction(m_loadedName, symbol, false);
    slot = reinterpret_cast<Fn>(address);
    return address != nullptr;
  }

private:
  std::mutex m_mutex;
  SbString m_name;
  SbString m_loadedName;
  int m_count = 0;
  std::unique_ptr<Functions> m_functions;
};
