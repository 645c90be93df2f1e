#include <Clustra/ScException.h>
#include <Clustra/ScMSInterface.h>

#include <cerrno>
#include <cstdio>
#include <sys/select.h>

ScMSServer::ScMSServer(int lport, const char* address) : ScMSInterface(SERVER_MODE)
{
  ScSocket* listener = new ScSocket;
  try
  {
    listener->create();
    listener->bind(lport, address);
    listener->listen(16);
  }
  catch (...)
  {
    delete listener;
    throw;
  }
  m_socket_list[0] = listener;
  fd_max = listener->getDescriptor();
}

ScMSServer::~ScMSServer() { close(); }

int ScMSServer::getPort() { return m_socket_list.count(0) ? m_socket_list[0]->getPort() : -1; }

const char* ScMSServer::getRemoteAddr(int id)
{
  auto it = m_socket_list.find(id);
  if (it == m_socket_list.end() || !it->second)
    return "unknown";
  return it->second->getRemoteAddr();
}

void ScMSServer::close()
{
  for (auto& entry : m_socket_list)
  {
    entry.second->close();
    delete entry.second;
  }
  m_socket_list.clear();
  m_isOpened = false;
}

int32_t ScMSServer::addConnection(int timeout)
{
  auto listening = m_socket_list.find(0);
  if (listening == m_socket_list.end() || !listening->second->is_valid())
  {
    std::fputs("connection are disabled\n", stderr);
    return -1;
  }
  ScSocket* client = new ScSocket;
  try
  {
    if (listening->second->accept(*client, timeout) == 0)
    {
      delete client;
      return -1;
    }
  }
  catch (const ScException&)
  {
    delete client;
    return -1;
  }
  int32_t id = -1;
  try
  {
    // A client that never introduces itself must not hold the server.
    client->setReceiveDeadline(m_idDeadline);
    client->recv(&id, sizeof(id));
    client->setReceiveDeadline(-1);
  }
  catch (const ScException&)
  {
    delete client;
    return -1;
  }
  if (id == -1)
    id = fd_max++;
  if (id <= 0 || m_socket_list.count(id))
  {
    delete client;
    throw ScException("Socket Id already exist", ScException::BAD_HANDLE, -1);
  }
  m_socket_list[id] = client;
  if (client->getDescriptor() > fd_max)
    fd_max = client->getDescriptor();
  return id;
}

void ScMSServer::removeConnection(int id)
{
  ScSocket* s = getSocket(id);
  try
  {
    s->close();
  }
  catch (const ScException&)
  {
  }
  delete s;
  m_socket_list.erase(id);
}

void ScMSServer::disableNewConnection()
{
  auto it = m_socket_list.find(0);
  if (it != m_socket_list.end())
    it->second->close();
}

ScSocket* ScMSServer::getSocket(int id)
{
  auto it = m_socket_list.find(id);
  if (id == 0 || it == m_socket_list.end())
    throw ScException("Invalid Connection Descriptor", ScException::BAD_HANDLE, -1);
  return it->second;
}

int ScMSServer::send(const void* buffer, size_t size, int id)
{
  getSocket(id)->send(buffer, size);
  return 0;
}

int ScMSServer::recv(void* buffer, size_t size, int id)
{
  getSocket(id)->recv(buffer, size);
  return 0;
}

int ScMSServer::broadcast(void* buffer, size_t size)
{
  for (auto& entry : m_socket_list)
    if (entry.first != 0)
      entry.second->send(buffer, size);
  return 0;
}

void ScMSServer::testReceive(std::list<int>& ret_list, int timeout_msec)
{
  ret_list.clear();
  fd_set set;
  FD_ZERO(&set);
  int highest = -1;
  for (auto& entry : m_socket_list)
  {
    const int fd = entry.second->getDescriptor();
    if (fd < 0 || fd >= FD_SETSIZE)
      continue;
    FD_SET(fd, &set);
    if (fd > highest)
      highest = fd;
  }
  timeval tv;
  timeval* wait = nullptr;
  if (timeout_msec >= 0)
  {
    tv.tv_sec = timeout_msec / 1000;
    tv.tv_usec = (timeout_msec % 1000) * 1000;
    wait = &tv;
  }
  const int ready = ::select(highest + 1, &set, nullptr, nullptr, wait);
  if (ready < 0)
  {
    const int error = errno;
    throw ScException(ScException::getLastErrorMsg(error), ScException::errorToException(error), error);
  }
  if (ready == 0)
    return;
  for (auto& entry : m_socket_list)
  {
    const int fd = entry.second->getDescriptor();
    if (fd >= 0 && fd < FD_SETSIZE && FD_ISSET(fd, &set))
      ret_list.push_back(entry.first);
  }
}

ScMSClient::~ScMSClient() { close(); }

void ScMSClient::open(const char* server, int port, int id)
{
  close();
  m_socketClient = new ScSocket;
  try
  {
    m_socketClient->create();
    m_socketClient->connect(server, port);
    const int32_t wireId = id;
    m_socketClient->send(&wireId, sizeof(wireId));
  }
  catch (const ScException&)
  {
    close();
    throw;
  }
  m_isOpened = true;
}

void ScMSClient::close()
{
  if (m_socketClient)
  {
    m_socketClient->close();
    delete m_socketClient;
    m_socketClient = nullptr;
  }
  m_isOpened = false;
}

int ScMSClient::send(const void* buffer, size_t size)
{
  if (!m_socketClient)
    throw ScException("Invalid Socket Handle", ScException::BAD_HANDLE, -1);
  m_socketClient->send(buffer, size);
  return static_cast<int>(size);
}

int ScMSClient::recv(void* buffer, size_t size)
{
  if (!m_socketClient)
    throw ScException("Invalid Socket Handle", ScException::BAD_HANDLE, -1);
  m_socketClient->recv(buffer, size);
  return 0;
}

int ScMSClient::testReceive(int timeout_msec) const
{
  if (!m_socketClient)
    throw ScException("Invalid Socket", ScException::UNDEFINED_ERROR, -1);
  return m_socketClient->testReceive(timeout_msec);
}
