#include <Clustra/ScCommunicationApp.h>
#include <Clustra/ScException.h>
#include <Clustra/ScLog.h>
#include <Clustra/ScSocket.h>

#include <Quillon/SbThread.h>
#include <Quillon/SoPreferences.h>

ScCommunicationApp::ScCommunicationApp(const SbString& hostname, int port) : m_hostname(hostname), m_port(port) {}

ScCommunicationApp::~ScCommunicationApp()
{
  if (m_socketMaster)
    m_socketMaster->close();
  delete m_socketMaster;
}

bool ScCommunicationApp::open()
{
  if (m_socketMaster)
  {
    close();
    delete m_socketMaster;
  }
  m_socketMaster = new ScSocket;
  for (int tries = SoPreferences::getInt("CLUSTRA_CONNECT_TIMEOUT", 5); tries > 0; --tries)
  {
    try
    {
      m_socketMaster->create();
      m_socketMaster->connect(m_hostname.toLatin1(), m_port);
      return true;
    }
    catch (const ScException&)
    {
      m_socketMaster->close();
      SbThread::sleep_ms(1000);
      ClustraLog.post(ScLogConnect, ".");
    }
  }
  return false;
}

void ScCommunicationApp::close()
{
  if (m_socketMaster)
    m_socketMaster->close();
}

void ScCommunicationApp::shutdown()
{
  if (m_socketMaster)
    m_socketMaster->shutdown();
}

void ScCommunicationApp::sendToGateway(const void* buffer, size_t size)
{
  if (!m_socketMaster)
    throw ScException("Invalid Socket Handle", ScException::BAD_HANDLE, -1);
  m_socketMaster->send(buffer, size);
}

void ScCommunicationApp::receiveFromGateway(void* buffer, size_t size)
{
  if (!m_socketMaster)
    throw ScException("Invalid Socket Handle", ScException::BAD_HANDLE, -1);
  m_socketMaster->recv(buffer, size);
}

int ScCommunicationApp::getPort() { return m_socketMaster ? m_socketMaster->getPort() : -1; }
