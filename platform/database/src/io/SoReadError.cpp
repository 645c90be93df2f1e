#include <Quillon/SoInput.h>
#include <Quillon/SoReadError.h>

#include <mutex>

namespace
{
struct ReadHandler
{
  std::mutex mutex;
  SoErrorCB* cb = nullptr; // none: the general error handler
  void* data = nullptr;
};

ReadHandler& readHandler()
{
  static auto* handler = new ReadHandler;
  return *handler;
}
} // namespace

void SoReadError::post(const SoInput* in, const char* format, ...)
{
  va_list args;
  va_start(args, format);
  SbString message = SoError::format(format, args);
  va_end(args);
  SoReadError error;
  SbString text;
  text.sprintf("Quillon read error: %s\n    Occurred at line %d in %s", message.getString(),
               in ? in->getLineNumber() : 0, in ? in->getCurFileName().getString() : "<unknown>");
  error.setDebugString(text);
  error.handleError();
}

void SoReadError::setHandlerCallback(SoErrorCB* cb, void* data)
{
  ReadHandler& h = readHandler();
  std::lock_guard<std::mutex> lock(h.mutex);
  h.cb = cb;
  h.data = data;
}

SoErrorCB* SoReadError::getHandlerCallback()
{
  ReadHandler& h = readHandler();
  std::lock_guard<std::mutex> lock(h.mutex);
  return h.cb ? h.cb : SoError::getHandlerCallback();
}

void* SoReadError::getHandlerData()
{
  ReadHandler& h = readHandler();
  std::lock_guard<std::mutex> lock(h.mutex);
  return h.cb ? h.data : SoError::getHandlerData();
}

SoErrorCB* SoReadError::getHandler(void*& data) const
{
  {
    ReadHandler& h = readHandler();
    std::lock_guard<std::mutex> lock(h.mutex);
    if (h.cb)
    {
      data = h.data;
      return h.cb;
    }
  }
  return SoError::getHandler(data);
}
