#pragma once
// The application's TCP link to the gateway. open() tries CLUSTRA_CONNECT_TIMEOUT times (default
// 5), one second apart.

#include <Quillon/SbString.h>

#include <cstddef>

class ScSocket;

class ScCommunicationApp
{
public:
  ScCommunicationApp(const SbString& hostname, int port);
  virtual ~ScCommunicationApp();
  ScCommunicationApp(const ScCommunicationApp&) = delete;
  ScCommunicationApp& operator=(const ScCommunicationApp&) = delete;

  virtual bool open();
  virtual void close();
  // Ends the link so a receive blocked on another thread returns (with an ScException).
  void shutdown();
  void sendToGateway(const void* buffer, size_t size);
  void receiveFromGateway(void* buffer, size_t size);
  int getPort();

private:
  ScSocket* m_socketMaster = nullptr;
  SbString m_hostname;
  int m_port;
};
