#pragma once
// Error reporting of the toolkit: errors are posted, never thrown. Posting builds an error
// object holding its text (getDebugString()) and hands it to the handler of its class.
// The default handler writes the text and an end of line to stderr.
//
// Text of SoError::post: the formatted message, unchanged.
//
// Each class (SoError, SoDebugError, SoMemoryError, and classes derived outside) has its
// own handler; a derived class overrides getHandler() and isInit() to use its own.
// Handlers may be called from any thread.

#include <Quillon/SbString.h>

#include <cstdarg>

class SoError;
typedef void SoErrorCB(const SoError* error, void* data);

class SoError
{
public:
  SoError() = default;
  virtual ~SoError() = default;

  // Handler of plain SoError posts; null restores the default handler.
  static void setHandlerCallback(SoErrorCB* cb, void* data);
  static SoErrorCB* getHandlerCallback();
  static void* getHandlerData();

  // The complete text of this error.
  const SbString& getDebugString() const { return m_debugString; }

  // Posts a printf-style message.
  static void post(const char* format, ...) QLN_PRINTF_FORMAT(1, 2);

  // Writes the text of 'error' and "\n" to stderr.
  static void defaultHandlerCB(const SoError* error, void* data);

  // Hands this error to the handler that getHandler() returns.
  void handleError();

  void setDebugString(const char* str) { m_debugString = str; }
  void setDebugString(const SbString& str) { m_debugString = str; }
  void appendToDebugString(const char* str) { m_debugString += str; }
  // Kept for derived classes that reserve text space; the text grows as needed.
  virtual void setDebugStringCapacity(size_t) {}

  // Formats a printf-style message (no length limit).
  static SbString format(const char* fmt, va_list args);

protected:
  // Handler of this error's class, with its data in 'data'.
  virtual SoErrorCB* getHandler(void*& data) const;
  // Whether a handler was set for this error's class.
  virtual bool isInit() const { return true; }

private:
  SbString m_debugString;
};
