#pragma once
// The TCP socket of the cluster runtime: a blocking IPv4 stream socket that transfers whole
// buffers and reports every failure as an ScException. Listeners bind to the loopback interface
// unless an address is given; receives may carry a deadline.

#include <cstddef>
#include <netinet/in.h>

class ScSocket
{
public:
  ScSocket();
  virtual ~ScSocket();
  ScSocket(const ScSocket&) = delete;
  ScSocket& operator=(const ScSocket&) = delete;

  // Opens the socket (blocking, TCP_NODELAY, SO_REUSEADDR).
  void create();
  void close();
  // Ends both directions: a receive blocked on another thread returns at once.
  void shutdown();
  // Binds `port` (0: any free port) on `address` (dotted IPv4; loopback by default).
  void bind(int port, const char* address = "127.0.0.1");
  void listen(int nbclient) const;
  // Waits at most `timeout_msec` (negative: no limit) for a client; 1 when accepted, 0 on time-out.
  int accept(ScSocket& new_socket, int timeout_msec) const;
  void connect(const char* host, int port);
  // Transfer exactly `bytesize` bytes, in blocks of at most 16 MiB per system call.
  void send(const void* buf, size_t bytesize) const;
  void recv(void* buf, size_t bytesize) const;
  // Time allowed for each wait of a receive (negative: no limit, the default); a receive that
  // waits longer raises a CONNECTION_FAILED exception.
  void setReceiveDeadline(int timeout_msec) { m_receiveDeadline = timeout_msec; }
  int getPort();
  const char* getRemoteAddr() const;
  // 1 when readable within `timeout_msec` (or the wait failed), 0 on time-out.
  int testReceive(int timeout_msec) const;
  int nbPeek(void* buf, size_t len) const;
  size_t check_recv(void* buf, size_t bytesize) const;
  bool is_valid() const { return m_sock != -1; }
  // The descriptor, -1 when there is none.
  int getDescriptor() const { return m_sock; }

private:
  // select() for readability; 0 on time-out.
  int waitReadable(int timeout_msec) const;

  int m_sock = -1;
  size_t m_bufferSizeMax = 16777216;
  sockaddr_in m_addr;
  int m_receiveDeadline = -1;
};
