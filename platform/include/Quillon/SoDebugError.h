#pragma once
// Errors, warnings and informations posted by a named source (usually the qualified function).
// Text of a post, with <source> and <message> (the formatted message) as given:
//   ERROR:   "Quillon Error in <source>: <message>"
//   WARNING: "Quillon Warning in <source>: <message>"
//   INFO:    "Quillon Info in <source>: <message>"
// The *Once forms post a given source and message only the first time in the process.

#include <Quillon/SoError.h>

class SoDebugError : public SoError
{
public:
  enum Severity
  {
    ERROR = 0,
    WARNING = 1,
    INFO = 2
  };

  // Handler of SoDebugError posts; null restores the default handler (SoError::defaultHandlerCB).
  static void setHandlerCallback(SoErrorCB* cb, void* data);
  static SoErrorCB* getHandlerCallback();
  static void* getHandlerData();

  Severity getSeverity() const { return m_severity; }
  // The source and the formatted message of this post, without the prefix.
  const SbString& getSource() const { return m_source; }
  const SbString& getMessage() const { return m_message; }

  static void post(const SbString& source, const char* format, ...) QLN_PRINTF_FORMAT(2, 3);
  static void postWarning(const SbString& source, const char* format, ...) QLN_PRINTF_FORMAT(2, 3);
  static void postInfo(const SbString& source, const char* format, ...) QLN_PRINTF_FORMAT(2, 3);
  static void postOnce(const SbString& source, const char* format, ...) QLN_PRINTF_FORMAT(2, 3);
  static void postWarningOnce(const SbString& source, const char* format, ...) QLN_PRINTF_FORMAT(2, 3);
  static void postInfoOnce(const SbString& source, const char* format, ...) QLN_PRINTF_FORMAT(2, 3);

  // Posts an already formatted message (not interpreted as a format).
  static void postMessage(Severity severity, const SbString& source, const SbString& message);

protected:
  SoErrorCB* getHandler(void*& data) const override;

private:
  static void postV(Severity severity, bool once, const SbString& source, const char* format, va_list args);

  Severity m_severity = ERROR;
  SbString m_source;
  SbString m_message;
};
