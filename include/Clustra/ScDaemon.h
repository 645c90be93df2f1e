#pragma once
// Framing of the application-daemon exchange: a 36-byte header (int32 message type, uint32
// payload size, 28 zero bytes) followed by the payload. Receivers refuse payloads above their
// size limit (the connection is then unusable and an ScException is raised).

#include <cstddef>
#include <cstdint>

class ScMSClient;
class ScMSServer;

enum ScDaemonMsgType
{
  CMD_UNKNOWN = 0,
  CMD_SC_FILE = 1,
  CMD_SC_ZNRU = 4,
  CMD_SC_ERR = 5,
  CMD_CHECK_UPLOAD = 6,
  CMD_CHECK_DOWNLOAD = 7,
  CMD_SC_AUTO_CONF = 8
};

struct ScDaemonMsgData
{
  int32_t cmd;
  char value[32];
};
static_assert(sizeof(ScDaemonMsgData) == 36, "the daemon message header is 36 bytes");

class ScDaemon
{
public:
  // Largest payload a receiver accepts by default (a configuration is a few kilobytes).
  static const unsigned int DEFAULT_MAX_PAYLOAD = 64u << 20;

  static void sendDataToDaemon(ScMSClient& clientCom, ScDaemonMsgType type, unsigned int nBytes, const char* buffer);
  // The payload size; `buffer` gets a new[] array of it (unchanged for an empty payload).
  static int receiveDataFromDaemon(ScMSClient& clientCom, ScDaemonMsgType& type, char*& buffer,
                                   unsigned int maxPayload = DEFAULT_MAX_PAYLOAD);
  static void sendDataToApplication(ScMSServer& serverCom, int id, ScDaemonMsgType type, unsigned int nBytes,
                                    const char* buffer);
  static int receiveDataFromApplication(ScMSServer& serverCom, int id, ScDaemonMsgType& type, char*& buffer,
                                        unsigned int maxPayload = DEFAULT_MAX_PAYLOAD);
};
