#include <Clustra/ScException.h>
#include <Clustra/ScSocket.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
[[noreturn]] void raise(const char* message, ScException::ScError code = ScException::UNDEFINED_ERROR)
{
  throw ScException(message, code, -1);
}

[[noreturn]] void raiseSystem(int error)
{
  throw ScException(ScException::getLastErrorMsg(error), ScException::errorToException(error), error);
}

void makeBlocking(int fd)
{
  const int flags = fcntl(fd, F_GETFL, 0);
  if (flags != -1 && (flags & O_NONBLOCK))
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}
} // namespace

ScSocket::ScSocket() { std::memset(&m_addr, 0, sizeof(m_addr)); }

ScSocket::~ScSocket() { close(); }

void ScSocket::create()
{
  m_sock = ::socket(AF_INET, SOCK_STREAM, 0);
  if (m_sock == -1)
    raise("Invalid Socket");
  makeBlocking(m_sock);
  const int on = 1;
  ::setsockopt(m_sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
  if (::setsockopt(m_sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0)
    raise("Unable to set socket options");
}

void ScSocket::close()
{
  if (!is_valid())
    return;
  ::close(m_sock);
  m_sock = -1;
}

void ScSocket::shutdown()
{
  if (is_valid())
    ::shutdown(m_sock, SHUT_RDWR);
}

void ScSocket::bind(int port, const char* address)
{
  if (!is_valid())
    raise("Invalid Socket Handle", ScException::BAD_HANDLE);
  std::memset(&m_addr, 0, sizeof(m_addr));
  m_addr.sin_family = AF_INET;
  m_addr.sin_port = htons(static_cast<uint16_t>(port));
  if (!address || ::inet_pton(AF_INET, address, &m_addr.sin_addr) != 1)
    raise("Invalid bind address");
  if (::bind(m_sock, reinterpret_cast<sockaddr*>(&m_addr), sizeof(m_addr)) != 0)
    raiseSystem(errno);
}

void ScSocket::listen(int nbclient) const
{
  if (!is_valid())
    raise("Invalid Socket Handle", ScException::BAD_HANDLE);
  if (::listen(m_sock, nbclient) != 0)
    raiseSystem(errno);
}

int ScSocket::waitReadable(int timeout_msec) const
{
  fd_set set;
  FD_ZERO(&set);
  FD_SET(m_sock, &set);
  timeval tv;
  timeval* wait = nullptr;
  if (timeout_msec >= 0)
  {
    tv.tv_sec = timeout_msec / 1000;
    tv.tv_usec = (timeout_msec % 1000) * 1000;
    wait = &tv;
  }
  return ::select(m_sock + 1, &set, nullptr, nullptr, wait);
}

int ScSocket::accept(ScSocket& new_socket, int timeout_msec) const
{
  if (waitReadable(timeout_msec) == 0)
    return 0;
  socklen_t length = sizeof(new_socket.m_addr);
  const int fd = ::accept(m_sock, reinterpret_cast<sockaddr*>(&new_socket.m_addr), &length);
  if (fd < 0)
    raise("Unable to accept connection.");
  new_socket.close();
  new_socket.m_sock = fd;
  makeBlocking(fd);
  return 1;
}

void ScSocket::connect(const char* host, int port)
{
  if (!is_valid())
    raise("Invalid Socket Handle", ScException::BAD_HANDLE);
  std::memset(&m_addr, 0, sizeof(m_addr));
  m_addr.sin_family = AF_INET;
  m_addr.sin_port = htons(static_cast<uint16_t>(port));
  addrinfo hints;
  std::memset(&hints, 0, sizeof(hints));
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (!host || ::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
    raise("Unable to get Hostname");
  m_addr.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
  ::freeaddrinfo(found);
  if (::connect(m_sock, reinterpret_cast<sockaddr*>(&m_addr), sizeof(m_addr)) != 0)
    raiseSystem(errno);
}

void ScSocket::send(const void* buf, size_t bytesize) const
{
  const char* p = static_cast<const char*>(buf);
  while (bytesize > 0)
  {
    size_t block = bytesize < m_bufferSizeMax ? bytesize : m_bufferSizeMax;
    bytesize -= block;
    while (block > 0)
    {
      const ssize_t n = ::send(m_sock, p, block, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
      {
        if (n < 0 && errno != 0)
          raiseSystem(errno);
        raise("send failed, maybe connection is broken\n");
      }
      p += n;
      block -= static_cast<size_t>(n);
    }
  }
}

void ScSocket::recv(void* buf, size_t bytesize) const
{
  char* p = static_cast<char*>(buf);
  while (bytesize > 0)
  {
    size_t block = bytesize < m_bufferSizeMax ? bytesize : m_bufferSizeMax;
    bytesize -= block;
    while (block > 0)
    {
      if (m_receiveDeadline >= 0 && waitReadable(m_receiveDeadline) == 0)
        throw ScException("recv timed out\n", ScException::CONNECTION_FAILED, ETIMEDOUT);
      // With a deadline each wait is bounded, so take what has come and wait again.
      const ssize_t n = ::recv(m_sock, p, block, m_receiveDeadline >= 0 ? 0 : MSG_WAITALL);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
      {
        if (n < 0 && errno != 0)
          raiseSystem(errno);
        raise("recv failed, maybe connection is broken\n");
      }
      p += n;
      block -= static_cast<size_t>(n);
    }
  }
}

int ScSocket::getPort()
{
  if (!is_valid())
    raise("Invalid Socket Handle", ScException::BAD_HANDLE);
  socklen_t length = sizeof(m_addr);
  if (::getsockname(m_sock, reinterpret_cast<sockaddr*>(&m_addr), &length) != 0)
    raiseSystem(errno);
  return ntohs(m_addr.sin_port);
}

const char* ScSocket::getRemoteAddr() const
{
  if (!is_valid())
    raise("Invalid Socket Handle", ScException::BAD_HANDLE);
  return ::inet_ntoa(m_addr.sin_addr);
}

int ScSocket::testReceive(int timeout_msec) const
{
  if (!is_valid())
    raise("Invalid Socket");
  return waitReadable(timeout_msec) == 0 ? 0 : 1;
}

int ScSocket::nbPeek(void* buf, size_t len) const
{
  size_t remaining = len;
  while (remaining > 0)
  {
    const ssize_t n = ::recv(m_sock, buf, remaining, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0)
    {
      errno = EPIPE;
      return -1;
    }
    if (n < 0)
    {
      if (errno == EAGAIN || errno == EWOULDBLOCK)
        return static_cast<int>(len - remaining);
      if (errno == EINTR)
        continue;
      if (errno != 0)
        raiseSystem(errno);
      return -1;
    }
    // A peek sees the same first bytes again: what is there now is all there is.
    if (static_cast<size_t>(n) >= remaining)
      return static_cast<int>(len);
    return n > 0 ? static_cast<int>(n) : 0;
  }
  return static_cast<int>(len);
}

size_t ScSocket::check_recv(void* buf, size_t bytesize) const
{
  if (nbPeek(buf, bytesize) <= 0)
    return 0;
  const ssize_t n = ::recv(m_sock, buf, bytesize, MSG_DONTWAIT);
  return n > 0 ? static_cast<size_t>(n) : 0;
}
