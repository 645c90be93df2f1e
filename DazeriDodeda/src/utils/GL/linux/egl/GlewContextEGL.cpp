#include "utils/GL/GlewContext.h"

#include <memory>
#include <unordered_map>

namespace dazeridodeda
{
namespace utils
{
namespace GL
{
namespace
{
using ContextGlewMap = std::unordered_map<void*, SoGLGlew*>;

struct ContextGlewMapTLS
{
  ContextGlewMapTLS() = default;
  ContextGlewMapTLS(const ContextGlewMapTLS&) = delete;
  ContextGlewMapTLS& operator=(const ContextGlewMapTLS&) = delete;
  ~ContextGlewMapTLS()
  {
    for (auto& entry : contexts)
      delete entry.second;
  }
  ContextGlewMap contexts;
};

thread_local std::unique_ptr<ContextGlewMapTLS> s_contextMap;
} // namespace

SoGLGlew* GlewContextTables::getGlewContextInfo()
{
  if (!s_contextMap)
    s_contextMap = std::make_unique<ContextGlewMapTLS>();
  void* const context = eglGetCurrentContext();
  auto found = s_contextMap->contexts.find(context);
  if (found != s_contextMap->contexts.end())
    return found->second;
  auto loader = std::make_unique<SoGLGlew>();
  loader->initGLEWContext();
  loader->initGLEW();
  SoGLGlew* const result = loader.release();
  s_contextMap->contexts.emplace(context, result);
  return result;
}

void GlewContextTables::destroyContext(void* context)
{
  if (!s_contextMap)
    return;
  auto found = s_contextMap->contexts.find(context);
  if (found == s_contextMap->contexts.end())
    return;
  delete found->second;
  s_contextMap->contexts.erase(found);
}

size_t GlewContextTables::size()
{
  return s_contextMap ? s_contextMap->contexts.size() : 0;
}

} // namespace GL
} // namespace utils

SoGLGlew* initGlewForCurrentContext()
{
  return utils::GL::GlewContextTables::getGlewContextInfo();
}

SoGLEWContext* glewGetContext()
{
  return initGlewForCurrentContext()->glewGetContextIV();
}

SoEGLEWContext* eglewGetContext()
{
  return initGlewForCurrentContext()->glewGetContextNativeIV();
}

} // namespace dazeridodeda
