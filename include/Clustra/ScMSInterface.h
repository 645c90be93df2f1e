#pragma once
// Master/slave links: a TCP server that keeps numbered client connections (ScMSServer) and the
// client that connects to it (ScMSClient). A client introduces itself with a 4-byte connection
// id right after connecting; -1 asks the server for a new id. Id 0 is the listening socket.

#include <Clustra/ScSocket.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>

class ScMSInterface
{
public:
  enum NetworkMode
  {
    SERVER_MODE = 0,
    CLIENT_MODE = 1
  };

  explicit ScMSInterface(NetworkMode mode) : m_mode(mode) {}
  virtual ~ScMSInterface() = default;
  ScMSInterface(const ScMSInterface&) = delete;
  ScMSInterface& operator=(const ScMSInterface&) = delete;

  virtual void open() {}
  virtual void close() {}
  virtual int broadcast(void* buffer, size_t len, size_t) { (void)buffer; (void)len; return 0; }
  virtual bool isCompleted(int) const { return true; }
  NetworkMode getNetworkMode() const { return m_mode; }
  bool isOpened() const { return m_isOpened; }

protected:
  bool m_isOpened = false;
  NetworkMode m_mode;
};

class ScMSServer : public ScMSInterface
{
public:
  // Listens on `lport` (0: a free port) at `address` (loopback unless the caller names another).
  explicit ScMSServer(int lport, const char* address = "127.0.0.1");
  ~ScMSServer() override;

  int getPort();
  const char* getRemoteAddr(int id);
  void close() override;
  using ScMSInterface::broadcast;
  // Accepts one client within `timeout` ms (negative: no limit); its id, or -1. A client that
  // does not send its id within the id deadline is dropped (-1).
  int32_t addConnection(int timeout);
  void removeConnection(int id);
  void disableNewConnection();
  // The connection filed under `id`; raises "Invalid Connection Descriptor" for 0 or an unknown id.
  ScSocket* getSocket(int id);
  int send(const void* buffer, size_t size, int id);
  int recv(void* buffer, size_t size, int id);
  virtual int broadcast(void* buffer, size_t size);
  // The ids that have data within `timeout_msec` (0: a client waits to be accepted).
  void testReceive(std::list<int>& ret_list, int timeout_msec);
  int getNbClient() const { return static_cast<int>(m_socket_list.size()) - 1; }
  // Time a new client has to send its id (ms).
  void setIdDeadline(int timeout_msec) { m_idDeadline = timeout_msec; }

private:
  std::map<int, ScSocket*> m_socket_list;
  int fd_max = 0;
  int m_idDeadline = 10000;
};

class ScMSClient : public ScMSInterface
{
public:
  ScMSClient() : ScMSInterface(CLIENT_MODE) {}
  ~ScMSClient() override;

  using ScMSInterface::open;
  // Connects and sends `id`; on failure closes and raises the same exception.
  virtual void open(const char* server, int port, int id);
  void close() override;
  int send(const void* buffer, size_t size);
  int recv(void* buffer, size_t size);
  int testReceive(int timeout_msec) const;
  ScSocket* getSocket() const { return m_socketClient; }

private:
  ScSocket* m_socketClient = nullptr;
};
