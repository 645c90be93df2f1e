#pragma once
// Errors of the cluster runtime: ScException, thrown by the socket, link and command layers when
// a system call or a transfer fails, and ScErrCode, the numbered start-up failures shown to the
// user.

enum ScErrCode
{
  SC_ERR_NOERR = 0,
  SC_ERR_NODAEMON = 1,
  SC_ERR_CHKCFG = 2,
  SC_ERR_ZNRU = 4,
  SC_ERR_LAUNCHER = 5,
  SC_ERR_CONF_NOTVALID = 7,
  SC_ERR_CHKCFGAPP = 8,
  SC_ERR_GATEWAY_CONNECT = 9
};

// The fixed message of a start-up failure; "Unknown error" for any other value.
const char* getErr(int code);
// Writes "<title> : <msg> \n" to standard error; true.
bool stdDisplayErrorMessage(const char* title, const char* msg);
// stdDisplayErrorMessage("Connection to cluster failed.", getErr(code)).
bool stdDisplayDaemonError(int code);

class ScException
{
public:
  enum ScError
  {
    UNDEFINED_ERROR = 0,
    BAD_HANDLE = 1,
    NOMEM = 2,
    INTERRUPTED_CALL = 3,
    CONNECTION_FAILED = 4,
    CONNECTION_CLOSED = 5,
    NOBUFFERAVALAIBLE = 6,
    READING_DATA_ERROR = 7,
    WRITING_DATA_ERROR = 8
  };

  ScException(const char* s, ScError e, int osError);
  ScException(const ScException& other);
  ScException& operator=(const ScException& other);
  ~ScException();

  const char* description() const { return m_s; }
  ScError getError() const { return m_e; }
  int getSystemError() const { return m_os_error; }

  static ScError errorToException(int systemError);
  static const char* getLastErrorMsg(int systemError);

private:
  char* m_s;
  ScError m_e;
  int m_os_error;
};
