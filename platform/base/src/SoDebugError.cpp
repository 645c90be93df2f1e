#include <Quillon/SoDebugError.h>

#include "SoErrorHandler.h"

#include <mutex>
#include <set>
#include <utility>

namespace
{
quillon::impl::ErrorHandlerSlot& handlerSlot()
{
  // Never destroyed: errors may be posted from static destructors.
  static auto* slot = new quillon::impl::ErrorHandlerSlot;
  return *slot;
}

const char* prefix(SoDebugError::Severity severity)
{
  switch (severity)
  {
  case SoDebugError::WARNING: return "Quillon Warning in ";
  case SoDebugError::INFO: return "Quillon Info in ";
  case SoDebugError::ERROR:
  default: return "Quillon Error in ";
  }
}

// Records a (severity, source, message) post; false when it was already recorded.
bool firstPost(SoDebugError::Severity severity, const SbString& source, const SbString& message)
{
  using Key = std::pair<int, std::pair<std::string, std::string>>;
  static auto* mutex = new std::mutex;
  static auto* posted = new std::set<Key>;
  std::lock_guard<std::mutex> lock(*mutex);
  return posted->insert({int(severity), {source.toStdString(), message.toStdString()}}).second;
}
} // namespace

void SoDebugError::setHandlerCallback(SoErrorCB* cb, void* data)
{
  handlerSlot().set(cb, data);
}

SoErrorCB* SoDebugError::getHandlerCallback()
{
  return handlerSlot().callback();
}

void* SoDebugError::getHandlerData()
{
  return handlerSlot().data();
}

SoErrorCB* SoDebugError::getHandler(void*& data) const
{
  return handlerSlot().get(data);
}

void SoDebugError::postMessage(Severity severity, const SbString& source, const SbString& message)
{
  SoDebugError error;
  error.m_severity = severity;
  error.m_source = source;
  error.m_message = message;
  error.setDebugString(prefix(severity) + source + ": " + message);
  error.handleError();
}

void SoDebugError::postV(Severity severity, bool once, const SbString& source, const char* format, va_list args)
{
  const SbString message = SoError::format(format, args);
  if (once && !firstPost(severity, source, message))
    return;
  postMessage(severity, source, message);
}

#define QLN_DEFINE_POST(name, severity, once)                      \
  void SoDebugError::name(const SbString& source, const char* format, ...) \
  {                                                                \
    va_list args;                                                  \
    va_start(args, format);                                        \
    postV(severity, once, source, format, args);                   \
    va_end(args);                                                  \
  }

QLN_DEFINE_POST(post, ERROR, false)
QLN_DEFINE_POST(postWarning, WARNING, false)
QLN_DEFINE_POST(postInfo, INFO, false)
QLN_DEFINE_POST(postOnce, ERROR, true)
QLN_DEFINE_POST(postWarningOnce, WARNING, true)
QLN_DEFINE_POST(postInfoOnce, INFO, true)

#undef QLN_DEFINE_POST
