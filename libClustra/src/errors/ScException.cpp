#include <Clustra/ScException.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
char* copyText(const char* s)
{
  if (!s)
    s = "";
  const size_t n = std::strlen(s);
  char* copy = new char[n + 1];
  std::memcpy(copy, s, n + 1);
  return copy;
}
} // namespace

const char* getErr(int code)
{
  switch (code)
  {
  case SC_ERR_NODAEMON:
    return "Connection to Clustra daemon has failed.\nCheck the daemon is running or the connection port is correct.";
  case SC_ERR_CHKCFG:
    return "An error occurs while daemon load the clustra configuration.";
  case SC_ERR_ZNRU:
    return "Clustra daemon is unable to find or access znru executable.";
  case SC_ERR_LAUNCHER:
    return "Clustra daemon is unable to find or access launcher executable.";
  case SC_ERR_CONF_NOTVALID:
    return "No active configuration can be defined.";
  case SC_ERR_CHKCFGAPP:
    return "An error occurs while loading clustra configuration from daemon.";
  case SC_ERR_GATEWAY_CONNECT:
    return "Application is unable to connect to Clustra gateway.";
  default:
    return "Unknown error";
  }
}

bool stdDisplayErrorMessage(const char* title, const char* msg)
{
  std::fprintf(stderr, "%s : %s \n", title, msg);
  return true;
}

bool stdDisplayDaemonError(int code) { return stdDisplayErrorMessage("Connection to cluster failed.", getErr(code)); }

ScException::ScException(const char* s, ScError e, int osError) : m_s(copyText(s)), m_e(e), m_os_error(osError) {}

ScException::ScException(const ScException& other)
    : m_s(copyText(other.m_s)), m_e(other.m_e), m_os_error(other.m_os_error)
{
}

ScException& ScException::operator=(const ScException& other)
{
  if (this != &other)
  {
    char* copy = copyText(other.m_s);
    delete[] m_s;
    m_s = copy;
    m_e = other.m_e;
    m_os_error = other.m_os_error;
  }
  return *this;
}

ScException::~ScException() { delete[] m_s; }

ScException::ScError ScException::errorToException(int systemError)
{
  switch (systemError)
  {
  case EINTR:
    return INTERRUPTED_CALL;
  case EBADF:
    return BAD_HANDLE;
  case ENOMEM:
    return NOMEM;
  default:
    return UNDEFINED_ERROR;
  }
}

const char* ScException::getLastErrorMsg(int systemError) { return std::strerror(systemError); }
