// The configuration list of the process object.
#include <Clustra/ScClustra.h>
#include <Clustra/ScConfig.h>
#include <Clustra/ScLog.h>
#include <Clustra/nodes/SoClustraConfig.h>
#include <Clustra/nodes/SoClustraParameters.h>
#include <Clustra/nodes/SoMasterConfig.h>

#include <Quillon/SoDB.h>
#include <Quillon/SoInput.h>
#include <Quillon/SoPath.h>
#include <Quillon/actions/SoSearchAction.h>
#include <Quillon/fields/SoSFFilePathString.h>
#include <Quillon/nodes/SoSeparator.h>

#include <cstring>
#include <string>

namespace
{
struct KnownHeader
{
  const char* text;
  float version;
};
// In the order they are tried.
const KnownHeader KNOWN_HEADERS[] = {
    {"#Clustra V6.0 ascii", 6.0f}, {"#Clustra V6.0 binary", 6.0f}, {"#Clustra V7.0 ascii", 7.0f},
    {"#Clustra V7.0 binary", 7.0f}, {"#Clustra V8.0 ascii", 8.0f}, {"#Clustra V8.0 binary", 8.0f},
};

// The version of a Clustra header, 0 for any other text.
float headerVersion(const SbString& header)
{
  for (const KnownHeader& h : KNOWN_HEADERS)
    if (std::strncmp(header.getString(), h.text, std::strlen(h.text)) == 0)
      return h.version;
  return 0.f;
}
} // namespace

bool ScClustra::addConfiguration(SoClustraConfig* tree, const SbString& file)
{
  ScConfig* config = new ScConfig;
  config->setOriginalConfigTree(tree);
  config->setFile(file);
  if (!checkConfiguration(config))
  {
    delete config;
    return false;
  }
  // The list holds one reference of every tree it keeps.
  if (tree)
    tree->ref();
  m_configList.push_back(config);
  return true;
}

bool ScClustra::addConfigurationFromFile(const SbString& file)
{
  SoInput in;
  if (!in.openFile(file.getString(), TRUE))
  {
    ClustraLog.post(ScLogInit, "Unable to open Clustra configuration file %s\n", file.getString());
    return false;
  }
  SoSeparator* root = SoDB::readAll(&in);
  const float version = headerVersion(in.getHeader());
  if (version == 0.f)
  {
    if (root)
    {
      root->ref();
      root->unref();
    }
    ClustraLog.post(ScLogInit, "Specified Clustra configuration file has not a valid Clustra header.\n");
    in.closeFile();
    return false;
  }
  in.closeFile();
  if (!root)
  {
    ClustraLog.post(ScLogInit, "Specified Clustra configuration file cannot be loaded.\n");
    return false;
  }
  bool result = true;
  if (version == 6.0f)
  {
    SoClustraConfig* tree = new SoClustraConfig;
    tree->ref();
    for (int i = 0; i < root->getNumChildren(); ++i)
      tree->addChild(root->getChild(i));
    root->ref();
    root->unref();
    result = addConfiguration(tree, file);
    tree->unref();
  }
  else
  {
    root->ref();
    SoSearchAction search;
    search.setType(SoClustraConfig::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.setFind(SoSearchAction::TYPE);
    search.apply(root);
    SoPathList& paths = search.getPaths();
    for (int i = 0; i < paths.getLength(); ++i)
    {
      auto* tree = static_cast<SoClustraConfig*>(paths[i]->getTail());
      if (!addConfiguration(tree, file))
        result = false;
    }
    search.reset();
    root->unref();
  }
  return result;
}

void ScClustra::clearConfigurations()
{
  for (ScConfig* config : m_configList)
  {
    SoClustraConfig* tree = config->getOriginalConfigTree();
    delete config;
    if (tree)
      tree->unref();
  }
  m_configList.clear();
  m_activeConfig = nullptr;
}

bool ScClustra::removeConfiguration(int index)
{
  if (index < 0 || index >= getConfigurationCount())
    return false;
  ScConfig* config = m_configList[static_cast<size_t>(index)];
  if (config == m_activeConfig)
    m_activeConfig = nullptr;
  SoClustraConfig* tree = config->getOriginalConfigTree();
  delete config;
  m_configList.erase(m_configList.begin() + index);
  if (tree)
    tree->unref();
  return true;
}

bool ScClustra::removeConfiguration(SoClustraConfig* tree)
{
  for (int i = 0; i < getConfigurationCount(); ++i)
    if (m_configList[static_cast<size_t>(i)]->getOriginalConfigTree() == tree)
      return removeConfiguration(i);
  return false;
}

int ScClustra::removeConfigurationFromFile(const SbString& file)
{
  int removed = 0;
  for (int i = getConfigurationCount() - 1; i >= 0; --i)
    if (m_configList[static_cast<size_t>(i)]->getFileName() == file)
    {
      removeConfiguration(i);
      ++removed;
    }
  return removed;
}

ScConfig* ScClustra::getConfiguration(int index) const
{
  return index >= 0 && index < getConfigurationCount() ? m_configList[static_cast<size_t>(index)] : nullptr;
}

void ScClustra::setSelectedConfiguration(int index)
{
  m_activeConfig = nullptr;
  for (int i = 0; i < getConfigurationCount(); ++i)
    m_configList[static_cast<size_t>(i)]->setActive(i == index);
}

bool ScClustra::setSelectedConfiguration(SoClustraConfig* tree)
{
  bool matched = false;
  for (ScConfig* config : m_configList)
  {
    const bool match = config->getOriginalConfigTree() == tree;
    config->setActive(match);
    matched = matched || match;
  }
  return matched;
}

bool ScClustra::setSelectedConfiguration(const SbString& name)
{
  m_activeConfig = nullptr;
  bool matched = false;
  for (ScConfig* config : m_configList)
  {
    const bool match = config->getConfigName() == name;
    config->setActive(match);
    matched = matched || match;
  }
  return matched;
}

void ScClustra::setActiveConfiguration(ScConfig* active)
{
  for (ScConfig* config : m_configList)
    config->setActive(config == active);
  m_activeConfig = active;
  setupState();
}

void ScClustra::setActiveConfiguration(SoClustraConfig* tree)
{
  m_activeConfig = nullptr;
  for (ScConfig* config : m_configList)
  {
    const bool match = config->getOriginalConfigTree() == tree;
    config->setActive(match);
    if (match)
      m_activeConfig = config;
  }
  setupState();
}

ScConfig* ScClustra::getActiveConfiguration() const
{
  if (m_activeConfig)
    return m_activeConfig;
  for (ScConfig* config : m_configList)
    if (config->isActive())
      return m_activeConfig = config;
  return nullptr;
}

void ScClustra::setupState()
{
  ScConfig* active = getActiveConfiguration();
  if (!active)
  {
    m_composingMode = SoClustra::NONE;
    m_localRedraw = true;
    return;
  }
  // Composer screens are found by their type names.
  const SoType tile = SoType::fromName("TileComposer");
  const SoType depth = SoType::fromName("DepthComposer");
  if (SoClustraConfig* tree = active->getClustraConfig())
    for (int i = 0; i < tree->getNumChildren(); ++i)
    {
      SoNode* child = tree->getChild(i);
      if (!tile.isBad() && child->isOfType(tile))
        m_composingMode = SoClustra::TILE;
      else if (!depth.isBad() && child->isOfType(depth))
        m_composingMode = SoClustra::DEPTH;
    }
  m_localRedraw = m_composingMode == SoClustra::NONE;
}

bool ScClustra::isLocalRedraw() const
{
  if (m_localRedraw)
    return true;
  if (m_composingMode == SoClustra::NONE || !ClustraInstance)
    return false;
  ScConfig* active = ClustraInstance->getActiveConfiguration();
  SoClustraParameters* parameters = active ? active->getParametersNode() : nullptr;
  return parameters && parameters->localCompositing.getValue();
}

bool ScClustra::isUsingVnc()
{
  ScConfig* active = getActiveConfiguration();
  return active && active->getVncConfig();
}

SbString ScClustra::convertFilePath(const SbString& path)
{
  if (path.getLength() == 0 || !ClustraInstance)
    return path;
  ScConfig* active = ClustraInstance->getActiveConfiguration();
  SoMasterConfig* master = active ? active->getMasterConfig() : nullptr;
  if (!master)
    return path;
  ClustraLog.post(ScLogDebug, "Getting MasterConfig node with %d couple\n", master->remotePathMapping.getNum());
  const std::string cleaned = SoSFFilePathString::cleanupValue(path).getString();
  for (int i = 0; i < master->remotePathMapping.getNum(); ++i)
  {
    const SbVec2String& pair = master->remotePathMapping[i];
    ClustraLog.post(ScLogDebug, "---- %s -- %s \n", pair[0].getString(), pair[1].getString());
    const std::string from = pair[0].getString();
    if (from.empty())
      continue;
    const size_t at = cleaned.find(from);
    if (at != std::string::npos)
      return SbString((cleaned.substr(0, at) + pair[1].getString() + cleaned.substr(at + from.size())).c_str());
  }
  return SbString(cleaned.c_str());
}
