#include <Clustra/ScDaemon.h>
#include <Clustra/ScException.h>
#include <Clustra/ScMSInterface.h>

#include <cstring>
#include <functional>

namespace
{
ScDaemonMsgData header(ScDaemonMsgType type, unsigned int nBytes)
{
  ScDaemonMsgData h;
  std::memset(&h, 0, sizeof(h));
  h.cmd = type;
  const uint32_t size = nBytes;
  std::memcpy(h.value, &size, sizeof(size));
  return h;
}

int receive(const std::function<void(void*, size_t)>& recv, ScDaemonMsgType& type, char*& buffer,
            unsigned int maxPayload)
{
  ScDaemonMsgData h;
  recv(&h, sizeof(h));
  type = static_cast<ScDaemonMsgType>(h.cmd);
  uint32_t size;
  std::memcpy(&size, h.value, sizeof(size));
  if (size == 0)
    return 0;
  if (size > maxPayload || size > 0x7FFFFFFFu)
    throw ScException("Daemon message larger than allowed", ScException::READING_DATA_ERROR, -1);
  char* data = new char[size];
  try
  {
    recv(data, size);
  }
  catch (...)
  {
    delete[] data;
    throw;
  }
  buffer = data;
  return static_cast<int>(size);
}
} // namespace

void ScDaemon::sendDataToDaemon(ScMSClient& clientCom, ScDaemonMsgType type, unsigned int nBytes, const char* buffer)
{
  const ScDaemonMsgData h = header(type, nBytes);
  clientCom.send(&h, sizeof(h));
  if (nBytes > 0)
    clientCom.send(buffer, nBytes);
}

int ScDaemon::receiveDataFromDaemon(ScMSClient& clientCom, ScDaemonMsgType& type, char*& buffer, unsigned int maxPayload)
{
  return receive([&](void* p, size_t n) { clientCom.recv(p, n); }, type, buffer, maxPayload);
}

void ScDaemon::sendDataToApplication(ScMSServer& serverCom, int id, ScDaemonMsgType type, unsigned int nBytes,
                                     const char* buffer)
{
  const ScDaemonMsgData h = header(type, nBytes);
  serverCom.send(&h, sizeof(h), id);
  if (nBytes != 0)
    serverCom.send(buffer, nBytes, id);
}

int ScDaemon::receiveDataFromApplication(ScMSServer& serverCom, int id, ScDaemonMsgType& type, char*& buffer,
                                         unsigned int maxPayload)
{
  return receive([&](void* p, size_t n) { serverCom.recv(p, n, id); }, type, buffer, maxPayload);
}
