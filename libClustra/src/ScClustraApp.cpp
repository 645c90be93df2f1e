#include <Clustra/ScClustraApp.h>

#include "ScConfigScene.h"

#include <Clustra/ScCmd.h>
#include <Clustra/ScCmdKinds.h>
#include <Clustra/ScCmdType.h>
#include <Clustra/ScCommunicationApp.h>
#include <Clustra/ScConfig.h>
#include <Clustra/ScDaemon.h>
#include <Clustra/ScException.h>
#include <Clustra/ScInputBuffer.h>
#include <Clustra/ScLog.h>
#include <Clustra/ScMSInterface.h>
#include <Clustra/ScOutputBuffer.h>
#include <Clustra/ScTileLoadBalancing.h>
#include <Clustra/nodes/SoClusterGateway.h>
#include <Clustra/nodes/SoClustraConfig.h>
#include <Clustra/nodes/SoClustraParameters.h>
#include <Clustra/nodes/SoMasterConfig.h>

#include <Quillon/QlnMemory.h>
#include <Quillon/SbThread.h>
#include <Quillon/SbThreadAutoLock.h>
#include <Quillon/SoMemoryObject.h>
#include <Quillon/SoOutput.h>
#include <Quillon/SoPreferences.h>
#include <Quillon/actions/SoWriteAction.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/sensors/SoTimerSensor.h>

#include <cstring>
#include <memory>
#include <vector>

ScClustraApp* ScClustraApp::s_instance = nullptr;
bool ScClustraApp::m_isQt = false;
int ScClustraApp::m_qtVersion = 0;

namespace
{
const int32_t HEADER = sizeof(ScStreamHeader);
// Time the daemon has for each answer while connecting (ms).
const int DAEMON_DEADLINE_MS = 60000;
} // namespace

ScClustraApp::ScClustraApp()
{
  if (!s_instance)
  {
    s_instance = this;
    ClustraInstance = this;
  }
  const SbString home = SoPreferences::getString("QLNHOME", "");
  const SbString file = SoPreferences::getString(
      "CLUSTRA_CONFIG_FILE", SbString((std::string(home.getString()) + "/data/Clustra/config/clustraAll.cfg").c_str()));
  if (file.getLength() > 0 && addConfigurationFromFile(file) && SoPreferences::getBool("CLUSTRA_AUTORUN", FALSE))
  {
    setSelectedConfiguration(0);
    connect();
  }
}

ScClustraApp::~ScClustraApp()
{
  if (isConnected())
    disconnect(STD);
  clearConfigurations();
  // The command table and the serialisation lock go with the application object.
  ScCmdType::clean();
  ScCmd::finish();
  if (ClustraInstance == this)
    ClustraInstance = nullptr;
  if (s_instance == this)
    s_instance = nullptr;
}

ScInput* ScClustraApp::getInputBuffer() { return m_inputBuffer; }

ScOutput* ScClustraApp::getOutputBuffer() { return m_outputBuffer; }

int ScClustraApp::getNumRunningNodes()
{
  ScConfig* active = getActiveConfiguration();
  SoClusterGateway* gateway = active ? active->getGatewayNode() : nullptr;
  return gateway ? gateway->numZnrus.getValue() : 0;
}

void ScClustraApp::connect()
{
  ScConfig* config = getActiveConfiguration();
  if (!config)
  {
    ClustraLog.postError("No valid active configuration.\n");
    stdDisplayDaemonError(SC_ERR_CONF_NOTVALID);
    return;
  }
  SoMasterConfig* master = config->getMasterConfig();
  const SbString host = master ? master->hostname.getValue() : SbString("localhost");
  const int port = master ? master->port.getValue() : 3456;
  ClustraLog.post(ScLogConnect, "Connecting to daemon running on %s (port %d) ...\n", host.getString(), port);
  ScMSClient daemon;
  try
  {
    daemon.open(host.getString(), port, -1);
  }
  catch (const ScException&)
  {
    ClustraLog.postError("Connection to daemon failed.\n");
    stdDisplayDaemonError(SC_ERR_NODAEMON);
    return;
  }
  ClustraLog.post(ScLogConnect, "OK\n");
  try
  {
    daemon.getSocket()->setReceiveDeadline(DAEMON_DEADLINE_MS);
    {
      void* buffer = outputReallocCB(nullptr, 32768);
      SoOutput out;
      out.setBuffer(buffer, 32768, &ScClustra::outputReallocCB);
      SoWriteAction(&out).apply(config->getOriginalConfigTree());
      void* text = nullptr;
      size_t length = 0;
      out.getBuffer(text, length);
      ClustraLog.post(ScLogConnect, "Sending Clustra configuration file to daemon ...\n");
      ScDaemon::sendDataToDaemon(daemon, CMD_SC_FILE, static_cast<unsigned>(length), static_cast<const char*>(text));
      QlnFree(__FILE__, __LINE__, text);
      ClustraLog.post(ScLogConnect, "OK\n");
    }
    for (bool received = false; !received;)
    {
      ScDaemonMsgType type = CMD_UNKNOWN;
      char* payload = nullptr;
      const int size = ScDaemon::receiveDataFromDaemon(daemon, type, payload);
      std::unique_ptr<char[]> owned(payload);
      if (type == CMD_SC_AUTO_CONF)
        m_isAutoConfUsed = size > 0 && payload[0] != 0;
      else if (type == CMD_SC_ERR)
      {
        int32_t code = 0;
        if (size >= 4)
          std::memcpy(&code, payload, 4);
        stdDisplayDaemonError(code);
        return;
      }
      else if (type == CMD_SC_FILE)
      {
        config->reset();
        const ScConfigScene scene = readConfigScene(payload, size > 0 ? static_cast<size_t>(size) : 0);
        if (!scene.tree)
        {
          if (scene.root)
            scene.root->unref();
          stdDisplayDaemonError(SC_ERR_CHKCFGAPP);
          return;
        }
        config->setClustraConfig(scene.tree);
        scene.root->unref();
        checkConfiguration(config);
        received = true;
      }
    }
    setActiveConfiguration(config);
    checkStereoConfiguration(config);
    delete m_connection;
    m_connection = new ScCommunicationApp(config->getGatewayHostname(), config->getGatewayPort());
    if (m_connection->open())
      run();
    else
    {
      ClustraLog.postError("Connection to gateway failed.\n");
      stdDisplayDaemonError(SC_ERR_GATEWAY_CONNECT);
      disconnect(STD);
    }
  }
  catch (const ScException&)
  {
  }
}

void ScClustraApp::run()
{
  m_hasFailed = false;
  m_isConnected = true;
  if (!m_outputBuffer)
    m_outputBuffer = new ScOutputBuffer;
  delete m_inputBuffer;
  m_inputBuffer = new ScInputBuffer;
  m_atgThread = SbThread::create(&ScClustraApp::appToGatewayThreadFunc, this);
  m_gtaThread = SbThread::create(&ScClustraApp::gatewayToAppThreadFunc, this);
  if (!isConnected())
    return;
  m_executeSensor = new SoTimerSensor(&ScClustraApp::ExecuteSensorCB, this);
  m_executeSensor->setBaseTime(SbTime(0.0));
  m_executeSensor->setInterval(SbTime(SoPreferences::getDouble("CLUSTRA_REFRESH_RATE", 1.0 / 30.0)));
  m_executeSensor->schedule();
  ScConfig* active = getActiveConfiguration();
  SoClustraParameters* params = active ? active->getParametersNode() : nullptr;
  SoTileComposerParams* tile = params ? params->getTileComposerParams() : nullptr;
  if (m_isAutoConfUsed && isComposing() == SoClustra::TILE)
  {
    m_tileLoadBalancingMngr = new ScTileLoadBalancing;
    if (tile && tile->enableLoadBalancing.getValue())
      m_tileLoadBalancingMngr->enable(true);
  }
}

void ScClustraApp::disconnect(DisconnectType type)
{
  if (type != STD)
  {
    setFailed();
    return;
  }
  SbThreadAutoLock lock(m_instanceMutex);
  // The link goes first so that a thread blocked on it returns.
  if (m_connection)
    m_connection->shutdown();
  if (m_inputBuffer)
    m_inputBuffer->setEndOfStream();
  SbThread::destroy(m_gtaThread);
  m_gtaThread = nullptr;
  SbThread::destroy(m_atgThread);
  m_atgThread = nullptr;
  delete m_connection;
  m_connection = nullptr;
  delete m_executeSensor;
  m_executeSensor = nullptr;
  if (m_tileLoadBalancingMngr)
  {
    m_tileLoadBalancingMngr->enable(false);
    delete m_tileLoadBalancingMngr;
    m_tileLoadBalancingMngr = nullptr;
  }
  ScCmdType::reset();
  delete m_outputBuffer;
  m_outputBuffer = nullptr;
  delete m_inputBuffer;
  m_inputBuffer = nullptr;
  setActiveConfiguration(static_cast<ScConfig*>(nullptr));
  m_isConnected = false;
  for (int i = 0; i < NUM_STEREO_FLAGS; ++i)
    m_availableStereo[i] = (i == 0 || i == 10 || i == 11 || i == 12);
}

void ScClustraApp::execute()
{
  if (!m_inputBuffer || !m_inputBuffer->isAvailableData(1))
    return;
  short key = -1;
  if (!m_inputBuffer->read(key))
    return;
  if (ScCmd* cmd = ScCmdType::getCmd(key))
  {
    if (!cmd->getInput())
      cmd->setInput(m_inputBuffer);
    try
    {
      cmd->execute();
    }
    catch (const ScException& e)
    {
      ClustraLog.postError("%s\n", e.description());
    }
  }
}

void ScClustraApp::ExecuteSensorCB(void* data, SoSensor*)
{
  if (auto* app = dynamic_cast<ScClustraApp*>(static_cast<ScClustra*>(data)))
    app->execute();
}

void* ScClustraApp::appToGatewayThreadFunc(void* data)
{
  SbThread::setName("ScClustraApp::appToGatewayThread");
  if (auto* app = dynamic_cast<ScClustraApp*>(static_cast<ScClustra*>(data)))
    app->appToGatewayThread();
  return nullptr;
}

void* ScClustraApp::gatewayToAppThreadFunc(void* data)
{
  SbThread::setName("ScClustraApp::gatewayToAppThread");
  if (auto* app = dynamic_cast<ScClustraApp*>(static_cast<ScClustra*>(data)))
    app->gatewayToAppThread();
  return nullptr;
}

void ScClustraApp::appToGatewayThread()
{
  createDebugOutputFile(SoPreferences::getString("CLUSTRA_WRITE_OUTPUT_APP", ""));
  try
  {
    while (!SbThread::isStopRequested())
    {
      if (!m_outputBuffer->waitReadyToSend())
        continue;
      while (char* packet = m_outputBuffer->getReadyToSend())
      {
        try
        {
          const ScStreamSize size = ScOutputBuffer::getDataStreamSize(packet);
          const ScStreamType type = ScOutputBuffer::getDataStreamType(packet);
          m_connection->sendToGateway(packet, static_cast<size_t>(size));
          writeToDebugOutputFile(packet, static_cast<size_t>(size));
          if (type & ScStreamHeader::MEMOBJ)
          {
            SoMemoryObject* object = nullptr;
            std::memcpy(&object, packet + size - 8, sizeof(object));
            ScStreamHeader second;
            second.size = static_cast<ScStreamSize>((object ? object->length() : 0) + 8);
            second.type = type;
            m_connection->sendToGateway(&second, sizeof(second));
            if (object)
            {
              m_connection->sendToGateway(object->get(), object->length());
              object->unref();
            }
          }
        }
        catch (const ScException&)
        {
          m_outputBuffer->unlockAfterRead();
          throw;
        }
        m_outputBuffer->unlockAfterRead();
      }
    }
  }
  catch (const ScException& e)
  {
    disconnect(FROM_ATG);
    ClustraLog.postError("%s\n", e.description());
  }
  closeDebugOutputFile();
}

void ScClustraApp::gatewayToAppThread()
{
  ScInput direct;
  try
  {
    while (!SbThread::isStopRequested())
    {
      ScStreamHeader header;
      m_connection->receiveFromGateway(&header, sizeof(header));
      const bool isDirect = header.type & ScStreamHeader::DIRECT;
      const bool hasObject = header.type & ScStreamHeader::MEMOBJ;
      const int32_t minimum = HEADER + (hasObject ? 8 : 0);
      // Sizes from the peer are checked before anything is allocated or stored.
      if (header.size < minimum || static_cast<uint32_t>(header.size) > MAX_PACKET)
        throw ScException("Invalid packet size from the gateway", ScException::READING_DATA_ERROR, -1);
      std::vector<char> directBuffer;
      char* target = nullptr;
      const size_t count = static_cast<size_t>(header.size - minimum);
      if (isDirect)
      {
        directBuffer.resize(static_cast<size_t>(header.size - HEADER));
        m_connection->receiveFromGateway(directBuffer.data(), count);
      }
      else if (count > 0)
      {
        target = m_inputBuffer->getWritePtr(static_cast<unsigned>(count));
        if (!target)
          throw ScException("Packet larger than the input ring", ScException::NOBUFFERAVALAIBLE, -1);
        m_connection->receiveFromGateway(target, count);
        m_inputBuffer->moveWritePtr(static_cast<int>(count));
      }
      if (hasObject)
      {
        ScStreamHeader second;
        m_connection->receiveFromGateway(&second, sizeof(second));
        if (second.size < HEADER || static_cast<uint32_t>(second.size) > MAX_PACKET)
          throw ScException("Invalid memory object size from the gateway", ScException::READING_DATA_ERROR, -1);
        const size_t length = static_cast<size_t>(second.size - HEADER);
        SoMemoryObject* object = new SoMemoryObject(length);
        if (length > 0)
          m_connection->receiveFromGateway(object->get(), length);
        if (isDirect)
          std::memcpy(directBuffer.data() + directBuffer.size() - 8, &object, sizeof(object));
        else
        {
          char* slot = m_inputBuffer->getWritePtr(sizeof(object));
          if (!slot)
            throw ScException("No room for a memory object", ScException::NOBUFFERAVALAIBLE, -1);
          std::memcpy(slot, &object, sizeof(object));
          m_inputBuffer->moveWritePtr(sizeof(object));
        }
      }
      if (isDirect)
      {
        direct.setBuffer(directBuffer.data(), directBuffer.size());
        short key = -1;
        if (direct.read(key))
        {
          ScDirectCmd::setInputBuffer(&direct);
          if (ScCmd* cmd = ScCmdType::getCmd(key))
            cmd->execute();
        }
      }
    }
  }
  catch (const ScException& e)
  {
    disconnect(FROM_GTA);
    if (!SbThread::isStopRequested())
      ClustraLog.postError("%s\n", e.description());
  }
}
