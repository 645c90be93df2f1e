#include <Clustra/ScConfig.h>
#include <Clustra/ScLog.h>
#include <Clustra/ScNodeInfo.h>
#include <Clustra/nodes/SoBaseScreen.h>
#include <Clustra/nodes/SoClusterGateway.h>
#include <Clustra/nodes/SoClustraConfig.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

ScConfig::~ScConfig() { reset(); }

void ScConfig::reset()
{
  for (ScNodeInfo* info : m_nodeInfoList)
    delete info;
  m_nodeInfoList.clear();
  m_masterConfig = nullptr;
  m_tracker = nullptr;
  m_vncConfig = nullptr;
  m_gateway = nullptr;
  m_parameters = nullptr;
  if (m_configTree)
    m_configTree->unref();
  m_configTree = nullptr;
}

void ScConfig::setOriginalConfigTree(SoClustraConfig* tree)
{
  reset();
  m_originalConfigTree = tree;
  if (tree)
    tree->setSynchronizable(false);
}

void ScConfig::setClustraConfig(SoClustraConfig* tree)
{
  reset();
  m_configTree = tree;
  if (tree)
  {
    tree->ref();
    tree->setSynchronizable(false);
  }
}

SoClustraConfig* ScConfig::getClustraConfig() const { return m_configTree ? m_configTree : m_originalConfigTree; }

void ScConfig::addNodeInfo(ScNodeInfo* info) { m_nodeInfoList.push_back(info); }

void ScConfig::insertNodeInfo(ScNodeInfo* info) { m_nodeInfoList.insert(m_nodeInfoList.begin(), info); }

ScNodeInfo* ScConfig::getNodeInfo(int index) const
{
  return index >= 0 && index < getNumNodes() ? m_nodeInfoList[static_cast<size_t>(index)] : nullptr;
}

SoBaseScreen* ScConfig::getNode(int index) const
{
  ScNodeInfo* info = getNodeInfo(index);
  SoNode* node = info ? info->getInvNode() : nullptr;
  return node && node->isOfType(SoBaseScreen::getClassTypeId()) ? static_cast<SoBaseScreen*>(node) : nullptr;
}

SoBaseScreen* ScConfig::getNodeByRank(int rank) const
{
  for (int i = 0; i < getNumNodes(); ++i)
  {
    SoBaseScreen* screen = getNode(i);
    if (screen && screen->nodeid.getValue() == rank)
      return screen;
  }
  return nullptr;
}

SbString ScConfig::getConfigName() const
{
  if (!m_originalConfigTree)
    return SbString();
  static std::atomic<int> autoNameCounter{0};
  SoSFString& name = m_originalConfigTree->name;
  if (name.getValue().getLength() == 0)
  {
    name.setValue(SbString(("autoname_" + std::to_string(autoNameCounter++)).c_str()));
    name.setDefault(TRUE);
  }
  return name.getValue();
}

void ScConfig::setActive(bool active)
{
  m_active = active;
  if (!m_configTree)
    return;
  m_configTree->setSynchronizable(active);
  m_configTree->setName(active ? SbName("SC_CONFIG_TREE") : SbName(""));
}

SbString ScConfig::getGatewayHostname() const { return m_gateway ? m_gateway->outhostname.getValue() : SbString(); }

unsigned short ScConfig::getGatewayPort() const { return m_gateway ? m_gateway->port.getValue() : 0; }

const char* ScConfig::get_sys_tmpdir()
{
  struct stat st;
  const char* env = std::getenv("TMPDIR");
  if (env && ::stat(env, &st) == 0)
    return env;
  for (const char* dir : {"/tmp", "/var/tmp", "/usr/tmp"})
    if (::stat(dir, &st) == 0)
      return dir;
  return ".";
}

SbString ScConfig::writeHostsFile(int& numWritten) const
{
  const char* dir = get_sys_tmpdir();
  if (!dir)
    return SbString();
  std::string path = std::string(dir) + "/scXXXXXX";
  const int fd = ::mkstemp(&path[0]);
  FILE* file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
  if (!file)
  {
    ClustraLog.postError("Cannot write to %s, %s.\n", path.c_str(), std::strerror(errno));
    if (fd >= 0)
      ::close(fd);
    return SbString();
  }
  numWritten = -1;
  for (ScNodeInfo* info : m_nodeInfoList)
  {
    std::fprintf(file, "%s\n", info->getHostname().getString());
    ++numWritten;
  }
  std::fclose(file);
  return SbString(path.c_str());
}
