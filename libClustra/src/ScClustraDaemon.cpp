#include "ScConfigScene.h"

#include <Clustra/ScClusterCfg.h>
#include <Clustra/ScClustraDaemon.h>
#include <Clustra/ScConfig.h>
#include <Clustra/ScDaemon.h>
#include <Clustra/ScLog.h>
#include <Clustra/ScMSInterface.h>
#include <Clustra/ScNodeInfo.h>
#include <Clustra/nodes/SoBaseScreen.h>
#include <Clustra/nodes/SoClusterGateway.h>
#include <Clustra/nodes/SoClustraConfig.h>
#include <Clustra/nodes/SoClustraParameters.h>
#include <Clustra/nodes/SoFlatScreen.h>
#include <Clustra/nodes/SoMasterConfig.h>
#include <Clustra/nodes/SoTileComposer.h>

#include <Quillon/QlnMemory.h>
#include <Quillon/SbFileHelper.h>
#include <Quillon/SoOutput.h>
#include <Quillon/SoPath.h>
#include <Quillon/SoPreferences.h>
#include <Quillon/actions/SoSearchAction.h>
#include <Quillon/actions/SoWriteAction.h>
#include <Quillon/nodes/SoSeparator.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

ScClustraDaemon* ClustraDaemonInstance = nullptr;

namespace
{
bool isPlainName(const std::string& s)
{
  if (s.empty())
    return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
      return false;
  return true;
}

SbString preferenceOrEnv(const SbString& key)
{
  const char* value = SoPreferences::getValue(key);
  return value ? SbString(value) : SbString();
}

// The tile fields of a flat screen or a tile composer (two unrelated classes).
struct TileFields
{
  template <typename Screen>
  explicit TileFields(Screen* screen) : origin(screen->tileOrigin), size(screen->tileSize)
  {
  }
  SoSFVec2f& origin;
  SoSFVec2f& size;
};

// The host name as a node record normalises it (its first address), or the name itself.
SbString normalisedHost(const SbString& host)
{
  ScNodeInfo info;
  return info.setHostname(host) ? info.getHostname() : host;
}
} // namespace

ScClustraDaemon::ScClustraDaemon()
{
  checkDebug(SoPreferences::getBool("CLUSTRA_BREAKPOINT_DAEMON", FALSE));
  ClustraDaemonInstance = this;
  ClustraInstance = this;
  m_mode = SoPreferences::getString("CLUSTRA_CLUSTERCOM", "base");
  if (m_mode.getLength() == 0)
    m_mode = "base";
}

ScClustraDaemon::~ScClustraDaemon()
{
  if (ClustraDaemonInstance == this)
    ClustraDaemonInstance = nullptr;
  if (ClustraInstance == this)
    ClustraInstance = nullptr;
}

int ScClustraDaemon::searchInConfigTree(SoType type, SoClustraConfig* tree, bool countInherit)
{
  if (type.isBad() || !tree)
    return 0;
  SoSearchAction search;
  search.setType(type, countInherit);
  search.setInterest(SoSearchAction::ALL);
  search.setFind(SoSearchAction::TYPE);
  search.apply(tree);
  return search.getPaths().getLength();
}

ScClustraDaemon::ParsingError ScClustraDaemon::updateConfiguration(ScConfig* config)
{
  SoClustraConfig* tree = config->getClustraConfig();
  const SoType tileType = SoType::fromName("TileComposer");
  const SoType depthType = SoType::fromName("DepthComposer");
  const int F = searchInConfigTree(SoFlatScreen::getClassTypeId(), tree, true);
  const int S = searchInConfigTree(SoType::fromName("Screen"), tree, false);
  const int T = searchInConfigTree(tileType, tree, false);
  const int D = searchInConfigTree(depthType, tree, false);
  const int N = searchInConfigTree(SoBaseScreen::getClassTypeId(), tree, true);
  ParsingError status = NO_CONF_ERROR;
  ScClusterCfg* resources = nullptr;
  bool available = false;
  SoClustra::CompositingType kind = SoClustra::NONE;
  if (N == F || N == S || N == T || N == D)
  {
    kind = (F || S) ? SoClustra::NONE : (T ? SoClustra::TILE : SoClustra::DEPTH);
    resources = new ScClusterCfg(kind);
    available = resources->isFileLoaded() && !resources->isConfigFileCorrupted();
  }
  else
  {
    ClustraLog.postError("[ScClustraDaemon]Unsupported configuration detected\n[ScClustraDaemon]Cannot use node of "
                         "different kind at the same time\n");
    status = ERR_UNSUPPORTED_CONF;
  }
  int automatic = 0;
  bool gatewayUpdated = false;
  if (available && status == NO_CONF_ERROR)
  {
    resources->checkAndSetMatrixDim(N, kind);
    int c = 0;
    bool previousAutomatic = true;
    for (int i = 0; tree && i < tree->getNumChildren() && status == NO_CONF_ERROR; ++i)
    {
      SoNode* child = tree->getChild(i);
      if (child->isOfType(SoBaseScreen::getClassTypeId()))
      {
        auto* screen = static_cast<SoBaseScreen*>(child);
        if (screen->hostname.isDefault())
        {
          SbString* host = resources->getHostname();
          if (!host)
          {
            ClustraLog.postError(
                "[ScClustraDaemon] System is unable to select a node considering the given configuration\n"
                "[ScClustraDaemon] Some Clues : \n"
                "[ScClustraDaemon]    - Check Matrix Display configuration is defined if you use FlatScreen\n"
                "[ScClustraDaemon]    - Check You are not asking for more node than available\n");
            status = ERR_NO_NODES_AVAILABLE;
            break;
          }
          screen->hostname = *host;
        }
        else
          resources->removeUsedNode(screen->hostname.getValue());
        if (screen->display.isDefault())
          if (SbString* display = resources->getHostnameDisplay(""))
            screen->display = *display;
      }
      if (child->getTypeId() == SoClusterGateway::getClassTypeId())
      {
        auto* gateway = static_cast<SoClusterGateway*>(child);
        if (ScGatewayDefinition* definition = resources->getGatewayInfo())
        {
          if (gateway->port.isDefault() && definition->port != -1)
            gateway->port = static_cast<unsigned short>(definition->port);
          if (gateway->inhostname.isDefault())
            gateway->inhostname = *definition->inHostname;
          if (gateway->outhostname.isDefault())
            gateway->outhostname = *definition->outHostname;
          delete definition;
          gatewayUpdated = true;
        }
      }
      const bool flat = child->getTypeId() == SoFlatScreen::getClassTypeId();
      const bool tile = !tileType.isBad() && child->getTypeId() == tileType;
      if (flat || tile)
      {
        const TileFields tiles = flat ? TileFields(static_cast<SoFlatScreen*>(child))
                                      : TileFields(static_cast<SoTileComposer*>(child));
        if (flat && !resources->isMatrixAvailable() && (tiles.origin.isDefault() || tiles.size.isDefault()))
        {
          ClustraLog.postError("[ScConfig] System is unable to calculate tileSize and tileOrigin\n[ScConfig] Possible "
                               "reason : Display configuration not described in the resource file\n");
          status = ERR_AUTOCONF_IMPOSSIBLE;
        }
        if (!tiles.origin.isDefault() || status != NO_CONF_ERROR)
          previousAutomatic = false;
        else if (previousAutomatic)
        {
          tiles.origin = flat ? SbVec2f(resources->getColId(c) * resources->getFlatStepX(),
                                        resources->getRowId(c) * resources->getFlatStepY())
                              : SbVec2f(resources->getTileStepX(N, c), resources->getTileStepY(N, c));
          ++automatic;
        }
        else
        {
          ClustraLog.postError("[ScConfig] Cannot auto setup tileOrigin when previous nodes are manually set.\n");
          status = ERR_UNSUPPORTED_CONF;
        }
        if (!tiles.size.isDefault() || (flat && status != NO_CONF_ERROR))
          previousAutomatic = false;
        else if (previousAutomatic && status == NO_CONF_ERROR)
        {
          tiles.size = flat ? SbVec2f(resources->getFlatSizeX(N, c), resources->getFlatSizeY())
                            : SbVec2f(resources->getTileSizeX(N, c), resources->getTileSizeY(N, c));
          ++automatic;
        }
        else if (status == NO_CONF_ERROR)
        {
          ClustraLog.postError("[ScConfig] Cannot auto setup tileSize when previous nodes are manually set.\n");
          status = ERR_UNSUPPORTED_CONF;
        }
        ++c;
      }
      else if (!depthType.isBad() && child->getTypeId() == depthType)
        ++c;
    }
  }
  else if (status == NO_CONF_ERROR)
    status = ERR_AUTOCONF_NOT_AVAIL;
  if (!gatewayUpdated && resources && tree)
    if (ScGatewayDefinition* definition = resources->getGatewayInfo())
    {
      SoClusterGateway* gateway = new SoClusterGateway;
      gateway->inhostname = *definition->inHostname;
      gateway->outhostname = *definition->outHostname;
      if (definition->port != -1)
        gateway->port = static_cast<unsigned short>(definition->port);
      tree->insertChild(gateway, 0);
      delete definition;
    }
  delete resources;
  config->setAutoConfUsed(N > 0 && automatic == 2 * N);
  return status;
}

bool ScClustraDaemon::checkConfiguration(ScConfig* config)
{
  switch (updateConfiguration(config))
  {
  case NO_CONF_ERROR:
    ClustraLog.post(ScLogInfo, "[ScClustraDaemon] Config Tree successfully updated by autoconf\n");
    break;
  case ERR_AUTOCONF_NOT_AVAIL:
    ClustraLog.post(ScLogInfo, "[ScClustraDaemon] Autoconf not defined or not available\n");
    break;
  case ERR_UNSUPPORTED_CONF:
    ClustraLog.postError("[ScClustraDaemon] unsupported configuration\n");
    return false;
  case ERR_NO_NODES_AVAILABLE:
    ClustraLog.postError("[ScClustraDaemon] no nodes available\n");
    return false;
  case ERR_AUTOCONF_IMPOSSIBLE:
    ClustraLog.postError("[ScClustraDaemon] unable to do autoconfiguration\n");
    return false;
  }
  SoClustraConfig* tree = config->getClustraConfig();
  if (!tree)
    return false;
  int rank = 0;
  for (int i = 0; i < tree->getNumChildren(); ++i)
  {
    SoNode* child = tree->getChild(i);
    if (child->isOfType(SoMasterConfig::getClassTypeId()))
    {
      auto* master = static_cast<SoMasterConfig*>(child);
      config->setMasterConfig(master);
      master->hostname = normalisedHost(master->hostname.getValue());
      if (!master->clusterCom.isDefault())
      {
        const std::string mode = master->clusterCom.getValue().getString();
        if (!isPlainName(mode))
        {
          ClustraLog.postError("[ScClustraDaemon] refused communication mode <%s>: not a plain name\n", mode.c_str());
          return false;
        }
        m_mode = SbString(mode.c_str());
      }
    }
    else if (child->isOfType(SoClusterGateway::getClassTypeId()))
    {
      auto* gateway = static_cast<SoClusterGateway*>(child);
      config->setGatewayNode(gateway);
      gateway->inhostname = normalisedHost(gateway->inhostname.getValue());
      gateway->outhostname = normalisedHost(gateway->outhostname.getValue());
      ScNodeInfo* info = new ScNodeInfo;
      info->setHostname(gateway->inhostname.getValue());
      info->setInvNode(nullptr);
      config->insertNodeInfo(info);
    }
    else if (child->isOfType(SoClustraParameters::getClassTypeId()))
      config->setParametersNode(static_cast<SoClustraParameters*>(child));
    else if (child->isOfType(SoBaseScreen::getClassTypeId()))
    {
      auto* screen = static_cast<SoBaseScreen*>(child);
      ScNodeInfo* info = new ScNodeInfo;
      info->setHostname(screen->hostname.getValue());
      info->setDisplay(screen->display.getValue());
      screen->hostname = info->getHostname();
      screen->display = info->getDisplay();
      info->setInvNode(screen);
      config->addNodeInfo(info);
      screen->nodeid = ++rank;
    }
  }
  if (!config->getGatewayNode())
  {
    const SbString host = config->getMasterConfig() ? config->getMasterConfig()->hostname.getValue() : SbString("localhost");
    ScNodeInfo* info = new ScNodeInfo;
    info->setHostname(host);
    config->insertNodeInfo(info);
    SoClusterGateway* gateway = new SoClusterGateway;
    gateway->inhostname = info->getHostname();
    gateway->outhostname = info->getHostname();
    tree->insertChild(gateway, 0);
    config->setGatewayNode(gateway);
  }
  if (!config->getParametersNode())
  {
    SoClustraParameters* parameters = new SoClustraParameters;
    tree->insertChild(parameters, 0);
    config->setParametersNode(parameters);
  }
  if (config->getGatewayNode()->port.getValue() == 0)
    config->getGatewayNode()->port = static_cast<unsigned short>(SoPreferences::getInt("CLUSTRA_DATA_PORT", 6543));
  return true;
}

SbString ScClustraDaemon::checkAccess(const SbString& envvar, const SbString& subdir, const SbString& file,
                                      SbString& exePath) const
{
  if (exePath.getLength() > 0)
    return SbString();
  if (envvar.getLength() == 0 && subdir.getLength() == 0 && file.getLength() == 0)
    return SbString();
  std::string text, path;
  if (envvar.getLength() > 0)
  {
    text = std::string("Trying ") + envvar.getString() + " ...";
    path = preferenceOrEnv(envvar).getString();
    if (path.empty())
      return SbString((text + " NOT DEFINED\n").c_str());
    text += "\n";
  }
  if (subdir.getLength() > 0)
  {
    if (envvar.getLength() > 0)
      path += "/";
    path += subdir.getString();
  }
  if (file.getLength() > 0)
  {
    if (envvar.getLength() > 0 || subdir.getLength() > 0)
      path += "/";
    path += file.getString();
  }
  errno = 0;
  if (::access(path.c_str(), X_OK) == 0)
  {
    exePath = SbString(path.c_str());
    text += path;
  }
  else
  {
    exePath = SbString();
    text += errno == ENOENT ? "Unable to find file " : "Permission denied. Unable to access to ";
    text += "\"" + path + " \"\n";
  }
  return SbString(text.c_str());
}

bool ScClustraDaemon::checkFilePath(const SbString& envvar, const SbString& file, SbString& exePath) const
{
  exePath = SbString();
  std::string log = checkAccess(envvar, SbString(), SbString(), exePath).getString();
  const SbString cwd = SbFileHelper::getCurrentDirectory();
  if (cwd.getLength() > 0 && exePath.getLength() == 0)
  {
    log += "Trying CWD ...\n";
    log += checkAccess(SbString(), cwd, file, exePath).getString();
  }
  const SbString arch = SoPreferences::getString("QLNARCH", "arch-Linux-x86_64-gcc11-Debug");
  log += checkAccess("QLNHOME", SbString((std::string(arch.getString()) + "/bin/").c_str()), file, exePath).getString();
  log += checkAccess("QLNJHOME", "/jre/bin/", file, exePath).getString();
  const char* pathEnv = std::getenv("PATH");
  if (pathEnv && exePath.getLength() == 0)
  {
    log += "Trying PATH ...\n";
    std::string paths = pathEnv;
    size_t start = 0;
    while (start <= paths.size() && exePath.getLength() == 0)
    {
      size_t end = paths.find(':', start);
      if (end == std::string::npos)
        end = paths.size();
      const std::string dir = paths.substr(start, end - start);
      if (!dir.empty())
        log += checkAccess(SbString(), SbString(dir.c_str()), file, exePath).getString();
      start = end + 1;
    }
  }
  if (exePath.getLength() == 0)
  {
    ClustraLog.post(ScLogConnect, "\"%s\" not found in checked paths:\n%s\n", file.getString(), log.c_str());
    return false;
  }
  ClustraLog.post(ScLogConnect, "\"%s\" found in paths:\n%s\n", file.getString(), exePath.getString());
  return true;
}

bool ScClustraDaemon::getZnruPath(SbString& path) const
{
  if (checkFilePath("CLUSTRA_ZNRU_PATH", "znruD", path))
    return true;
  ClustraLog.post(ScLogConnect, "Clustra Daemon is unable to find or access \"%s\" file\n", "znruD");
  return false;
}

bool ScClustraDaemon::getLauncherPath(SbString& path) const
{
  ClustraLog.post(ScLogConnect, "CLUSTRA_CLUSTERCOM using mode < %s >\n", m_mode.getString());
  const std::string file = std::string("launch-") + m_mode.getString() + ".sh";
  if (checkFilePath(SbString(), SbString(file.c_str()), path))
    return true;
  ClustraLog.post(ScLogConnect, "Clustra Daemon is unable to find or access \"%s\" file.\n", file.c_str());
  return false;
}

extern "C" ScErrCode launchConfiguration(void* conf, int size, int id, ScMSServer* serverCom)
{
  auto fail = [&](ScErrCode code) {
    const int32_t value = code;
    ScDaemon::sendDataToApplication(*serverCom, id, CMD_SC_ERR, sizeof(value), reinterpret_cast<const char*>(&value));
    return code;
  };
  // A daemon object left by a failed call goes now.
  delete ClustraDaemonInstance;
  ScClustraDaemon* daemon = new ScClustraDaemon;
  const ScConfigScene scene = readConfigScene(conf, size > 0 ? static_cast<size_t>(size) : 0);
  SoSeparator* const root = scene.root;
  SoClustraConfig* const tree = scene.tree;
  ScConfig config;
  if (tree)
    config.setClustraConfig(tree);
  const ScErrCode result = [&]() -> ScErrCode {
    if (!tree || !daemon->checkConfiguration(&config))
      return fail(SC_ERR_CHKCFG);
    SbString znru, launcher;
    if (!daemon->getZnruPath(znru))
      return fail(SC_ERR_ZNRU);
    if (!daemon->getLauncherPath(launcher))
      return fail(SC_ERR_LAUNCHER);
    int written = 0;
    const SbString hosts = config.writeHostsFile(written);
    config.getGatewayNode()->numZnrus = written;
    const char autoConf = config.getAutoConfUsed() ? 1 : 0;
    ScDaemon::sendDataToApplication(*serverCom, id, CMD_SC_AUTO_CONF, 1, &autoConf);
    {
      void* buffer = ScClustra::outputReallocCB(nullptr, 32768);
      SoOutput out;
      out.setBuffer(buffer, 32768, &ScClustra::outputReallocCB);
      SoWriteAction(&out).apply(tree);
      void* text = nullptr;
      size_t length = 0;
      out.getBuffer(text, length);
      ScDaemon::sendDataToApplication(*serverCom, id, CMD_SC_FILE, static_cast<unsigned>(length),
                                      static_cast<const char*>(text));
      QlnFree(__FILE__, __LINE__, text);
    }
    const std::string port = std::to_string(config.getGatewayPort());
    std::vector<std::string> args = {launcher.getString(), hosts.getString(), znru.getString(),
                                     daemon->getMode().getString(), port};
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const bool start = SoPreferences::getBool("CLUSTRA_START_ZNRU", TRUE) != FALSE;
    const pid_t child = ::fork();
    if (child == 0)
    {
      if (start)
      {
        ::execvp(argv[0], argv.data());
        ClustraLog.postError("Launch client exec error %d: %s.\n", errno, std::strerror(errno));
      }
      else
      {
        for (const std::string& a : args)
          ClustraLog.post(ScLogDebug, "%s ", a.c_str());
        ClustraLog.post(ScLogDebug, "\n");
      }
      ::_exit(0);
    }
    return SC_ERR_NOERR;
  }();
  config.reset();
  if (root)
    root->unref();
  if (result == SC_ERR_NOERR)
    delete daemon;
  return result;
}
