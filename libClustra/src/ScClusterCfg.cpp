#include <Clustra/ScClusterCfg.h>
#include <Clustra/ScLog.h>

#include <Quillon/SoPreferences.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <netdb.h>
#include <netinet/in.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace
{
std::string trimSpaces(const std::string& s)
{
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ')
    ++b;
  while (e > b && s[e - 1] == ' ')
    --e;
  return s.substr(b, e - b);
}

// Splits `text` into fields each ended by ':'; false when fewer than `count` separators.
bool takeFields(const std::string& text, size_t count, std::vector<std::string>& fields)
{
  size_t pos = 0;
  for (size_t i = 0; i < count; ++i)
  {
    const size_t end = text.find(':', pos);
    if (end == std::string::npos)
      return false;
    fields.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return true;
}

// Dotted IPv4 addresses of a name ("localhost" through its canonical name); empty when it
// does not resolve.
std::set<std::string> addressesOf(const std::string& name, bool again = true)
{
  std::set<std::string> result;
  addrinfo hints;
  std::memset(&hints, 0, sizeof(hints));
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found)
    return result;
  if (again && name == "localhost" && found->ai_canonname)
  {
    const std::string canonical = found->ai_canonname;
    ::freeaddrinfo(found);
    return addressesOf(canonical, false);
  }
  for (addrinfo* a = found; a; a = a->ai_next)
  {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr);
    result.insert(std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
                  std::to_string(bytes[3]));
  }
  ::freeaddrinfo(found);
  return result;
}
} // namespace

ScGatewayDefinition::~ScGatewayDefinition()
{
  delete inHostname;
  delete outHostname;
}

ScClusterCfg::ScClusterCfg(SoClustra::CompositingType type)
{
  const SbString fileName = SoPreferences::getString("CLUSTRAD_RESOURCES_FILE", "");
  if (fileName.getLength() == 0)
  {
    ClustraLog.post(ScLogInfo, "[AutoConfig] No default cluster resources file defined\n[AutoConfig] Cannot use auto "
                               "setup feature\n");
    return;
  }
  readFile(fileName, type);
}

ScClusterCfg::~ScClusterCfg()
{
  for (auto& entry : m_unUsedNodeLst)
  {
    delete entry.second->nodeName;
    delete entry.second->nodeDisplay;
    delete entry.second->resourceId;
    delete entry.second;
  }
  for (auto& entry : m_ressourceLst)
    delete entry.second;
  for (ScGatewayDefinition* g : m_gatewayList)
    delete g;
}

void ScClusterCfg::readFile(const SbString& fileName, SoClustra::CompositingType type)
{
  std::ifstream in(fileName.getString());
  if (!in)
  {
    ClustraLog.postError("[AutoConfig] Unable to open Cluster resources file : %s\n", fileName.getString());
    return;
  }
  ClustraLog.post(ScLogInfo, "[AutoConfig] Using resources file : %s\n", fileName.getString());
  std::string line;
  int lineNumber = 0;
  while (!m_bErrorInConfFile && std::getline(in, line))
  {
    ++lineNumber;
    std::string content = line;
    while (!content.empty() && (content.back() == '\r' || content.back() == '\n' || content.back() == ' '))
      content.pop_back();
    if (content.size() <= 1 || content[0] == '#')
      continue;
    if (content.find('[') != std::string::npos)
    {
      readMatrixLine(fileName, lineNumber, content.c_str());
      continue;
    }
    if (content.compare(0, 8, "GATEWAY:") == 0)
    {
      setGatewayInfo(content.c_str());
      continue;
    }
    readNodeLine(fileName, lineNumber, content.c_str());
  }
  const int nodes = static_cast<int>(m_unUsedNodeLst.size());
  if (m_bIsMatrixFound && type == SoClustra::NONE)
  {
    m_iNbScreensRows = m_matrixLine; // columns: the widest matrix line
    m_iNbScreens = m_iNbScreensRows * m_iNbScreensCols;
  }
  else
  {
    m_iNbScreensRows = 1;
    m_iNbScreensCols = m_iNbScreens = nodes;
    for (auto& entry : m_ressourceLst)
      delete entry.second;
    m_ressourceLst.clear();
    int i = 0;
    for (auto& entry : m_unUsedNodeLst)
    {
      ScNodeRawProperties* node = entry.second;
      if (node->resourceId)
        m_ressourceLst[i] = new SbString(*node->resourceId);
      node->matrixIndex = i;
      node->coordX = i;
      node->coordY = 0;
      ++i;
    }
  }
  m_bIsConfFileLoaded = true;
  ClustraLog.post(ScLogInfo,
                  "[AutoConfig] Configuration read successfully\n[AutoConfig] Found : %i nodes - %i Screens (%i Rows; "
                  "%i Cols)\n",
                  nodes, m_iNbScreens, m_iNbScreensRows, m_iNbScreensCols);
}

bool ScClusterCfg::setGatewayInfo(const char* line)
{
  std::vector<std::string> fields;
  if (!takeFields(line, 4, fields))
  {
    ClustraLog.postError("[AutoConfig] Malformed gateway line: %s\n", line);
    m_bErrorInConfFile = true;
    return false;
  }
  if (fields[1].empty())
  {
    ClustraLog.postError("[AutoConfig] No address defined for the external interface of the gateway\n");
    m_bErrorInConfFile = true;
    return false;
  }
  if (fields[2].empty())
  {
    ClustraLog.postError("[AutoConfig] No address defined for the internal interface of the gateway\n");
    m_bErrorInConfFile = true;
    return false;
  }
  auto* gateway = new ScGatewayDefinition;
  gateway->outHostname = new SbString(fields[1].c_str());
  gateway->inHostname = new SbString(fields[2].c_str());
  gateway->port = fields[3].empty() ? -1 : static_cast<short>(std::atoi(fields[3].c_str()));
  m_gatewayList.push_front(gateway);
  ClustraLog.post(ScLogInfo, "[AutoConfig] add a new gateway.\n\t- External Address %s\n\t- Internal Address %s\n\t- port %i\n",
                  fields[1].c_str(), fields[2].c_str(), static_cast<int>(gateway->port));
  return true;
}

bool ScClusterCfg::readNodeLine(const SbString& fileName, int lineNumber, const char* line)
{
  std::vector<std::string> fields;
  if (!takeFields(line, 4, fields))
  {
    ClustraLog.postError("[AutoConfig] [FILE %s] [Line: %i] Malformed node line", fileName.getString(), lineNumber);
    m_bErrorInConfFile = true;
    return false;
  }
  auto* node = new ScNodeRawProperties;
  m_unUsedNodeLst[static_cast<int>(m_unUsedNodeLst.size()) + 1] = node;
  node->isReachable = !fields[1].empty() && fields[1][0] != '0';
  if (fields[2].empty())
  {
    ClustraLog.postError("[AutoConfig] [FILE %s] [Line: %i] No name has been given for this node", fileName.getString(),
                         lineNumber);
    m_bErrorInConfFile = true;
  }
  else
    node->nodeName = new SbString(fields[2].c_str());
  if (fields[3].empty())
  {
    ClustraLog.post(ScLogInfo, "[AutoConfig] [FILE %s] [Line: %i] Setting display to default value (:0.0)\n",
                    fileName.getString(), lineNumber);
    node->nodeDisplay = new SbString(":0.0");
  }
  else
    node->nodeDisplay = new SbString((":" + fields[3]).c_str());
  if (!fields[0].empty())
    node->resourceId = new SbString(fields[0].c_str());
  else if (node->nodeName)
    node->resourceId = new SbString(*node->nodeName);
  return true;
}

void ScClusterCfg::readMatrixLine(const SbString& fileName, int lineNumber, const char* line)
{
  m_bIsMatrixFound = true;
  const std::string text = line;
  const size_t open = text.find('[');
  const size_t close = text.find(']', open);
  if (close == std::string::npos)
  {
    ClustraLog.postError("[AutoConfig] [FILE %s] [Line: %i] Missing closing bracket. Line Ignored", fileName.getString(),
                         lineNumber);
    return;
  }
  const std::string inner = text.substr(open + 1, close - open - 1);
  int column = 0;
  size_t pos = 0;
  while (pos <= inner.size() && !m_bErrorInConfFile)
  {
    size_t end = inner.find(':', pos);
    if (end == std::string::npos)
      end = inner.size();
    const std::string cell = trimSpaces(inner.substr(pos, end - pos));
    pos = end + 1;
    if (cell.empty())
    {
      m_ressourceLst[m_matrixIndex++] = nullptr;
      continue;
    }
    const SbString id(cell.c_str());
    if (!nodeWithResource(id))
    {
      ClustraLog.postError("[AutoConfig] [FILE %s] [Line: %i] Alias [%s] not found in node list", fileName.getString(),
                           lineNumber, cell.c_str());
      m_bErrorInConfFile = true;
      break;
    }
    if (isResourceUsed(&id))
    {
      ClustraLog.postError("[AutoConfig] [FILE %s] [Line: %i] Alias [%s] already used", fileName.getString(), lineNumber,
                           cell.c_str());
      m_bErrorInConfFile = true;
      break;
    }
    m_ressourceLst[m_matrixIndex] = new SbString(id);
    for (auto& entry : m_unUsedNodeLst)
    {
      ScNodeRawProperties* node = entry.second;
      if (node->resourceId && *node->resourceId == id)
      {
        node->coordX = column;
        node->coordY = m_matrixLine;
        node->matrixIndex = m_matrixIndex++;
      }
    }
    ++column;
  }
  ++m_matrixLine;
  if (column > m_iNbScreensCols)
    m_iNbScreensCols = column;
}

ScNodeRawProperties* ScClusterCfg::nodeWithResource(const SbString& id) const
{
  for (const auto& entry : m_unUsedNodeLst)
    if (entry.second->resourceId && *entry.second->resourceId == id)
      return entry.second;
  return nullptr;
}

bool ScClusterCfg::isResourceUsed(const SbString* id) const
{
  for (const auto& entry : m_ressourceLst)
    if (entry.second && id && *entry.second == *id)
      return true;
  return false;
}

ScNodeRawProperties* ScClusterCfg::nodeAtIndex(int matrixIndex) const
{
  for (const auto& entry : m_unUsedNodeLst)
    if (entry.second->matrixIndex == matrixIndex)
      return entry.second;
  return nullptr;
}

int ScClusterCfg::getNodeIndexFromMatrixCoord(int x, int y) const
{
  for (const auto& entry : m_unUsedNodeLst)
    if (entry.second->coordX == x && entry.second->coordY == y)
      return entry.second->matrixIndex;
  return -1;
}

bool ScClusterCfg::isSquare(int n)
{
  if (n < 0)
    return false;
  const double root = std::sqrt(static_cast<double>(n));
  return static_cast<double>(static_cast<int>(root)) == root;
}

ScClusterCfg::ConfigError ScClusterCfg::checkAndSetMatrixDim(int n, SoClustra::CompositingType type)
{
  int rows = 0, cols = 0;
  m_nodeToUseLst.clear();
  if (type != SoClustra::NONE)
  {
    cols = n;
    rows = 1;
    for (int i = 0; i < n; ++i)
      m_nodeToUseLst.push_back(i);
  }
  else if (!m_bIsMatrixFound)
  {
    ClustraLog.post(ScLogInfo, "[AutoConfig] No mattrix found, won't be able to auto setupFlatScreen configuration\n");
    return ALL_OK;
  }
  else
  {
    const int R = m_iNbScreensRows, C = m_iNbScreensCols, S = m_iNbScreens;
    if (n == S)
      cols = C, rows = R;
    else if (isSquare(n))
      rows = cols = static_cast<int>(std::sqrt(static_cast<double>(n)));
    else if (n % 2 == 0)
    {
      if (n / 2 <= R)
        rows = n / 2, cols = n / (n / 2);
      else
        cols = n / 2, rows = n / (n / 2);
    }
    else if (n <= R)
      cols = 1, rows = n;
    else if (n <= C)
      cols = n, rows = 1;
    else if (n > 1)
      cols = (n - 1) / 2, rows = (n + 1) / ((n - 1) / 2);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < cols; ++x)
        m_nodeToUseLst.push_back(x + S - C * (y + 1));
  }
  m_iNbUsedScreensCols = cols;
  m_iNbUsedScreensRows = rows;
  ClustraLog.post(ScLogInfo, "[AutoConfig] Scene cut in %i columns and %i rows\n", cols, rows);
  return ALL_OK;
}

void ScClusterCfg::takeFromQueue(int matrixIndex)
{
  for (auto it = m_nodeToUseLst.begin(); it != m_nodeToUseLst.end(); ++it)
    if (*it == matrixIndex)
    {
      m_nodeToUseLst.erase(it);
      return;
    }
}

SbString* ScClusterCfg::getHostname()
{
  if (m_unUsedNodeLst.empty() || m_nodeToUseLst.empty())
    return nullptr;
  const int index = m_nodeToUseLst.front();
  m_nodeToUseLst.pop_front();
  ScNodeRawProperties* node = nodeAtIndex(index);
  if (!node)
    return nullptr;
  m_iLastIdUsed = index;
  return node->nodeName;
}

void ScClusterCfg::removeUsedNode(SbString hostname)
{
  for (const auto& entry : m_unUsedNodeLst)
  {
    ScNodeRawProperties* node = entry.second;
    if (!node->nodeName || !isSameHost(*node->nodeName, hostname))
      continue;
    for (int queued : m_nodeToUseLst)
      if (queued == node->matrixIndex)
      {
        takeFromQueue(queued);
        m_iLastIdUsed = node->matrixIndex;
        return;
      }
    return;
  }
}

SbString* ScClusterCfg::getHostnameDisplay(SbString)
{
  if (m_iLastIdUsed < 0)
    return nullptr;
  ScNodeRawProperties* node = nodeAtIndex(m_iLastIdUsed);
  return node ? node->nodeDisplay : nullptr;
}

SbString* ScClusterCfg::getMasterHostname(SoClustra::CompositingType type)
{
  if (m_unUsedNodeLst.empty() || m_nodeToUseLst.empty())
    return nullptr;
  if (type == SoClustra::NONE)
    return getHostname();
  for (const auto& entry : m_unUsedNodeLst)
  {
    ScNodeRawProperties* node = entry.second;
    if (!node->isReachable)
      continue;
    m_iLastIdUsed = node->matrixIndex;
    takeFromQueue(node->matrixIndex);
    ClustraLog.post(ScLogInfo, "[AutoConfig] MasterZNRU name is %s\n", node->nodeName ? node->nodeName->getString() : "");
    return node->nodeName;
  }
  ClustraLog.postError("[AutoConfig] Unable to select a MasterZNRU\n");
  return nullptr;
}

ScGatewayDefinition* ScClusterCfg::getGatewayInfo()
{
  if (m_gatewayList.empty())
    return nullptr;
  ScGatewayDefinition* gateway = m_gatewayList.front();
  m_gatewayList.pop_front();
  return gateway;
}

int ScClusterCfg::getRowId(int nodeId) const
{
  return m_iNbUsedScreensCols > 0 ? nodeId / m_iNbUsedScreensCols : 0;
}

int ScClusterCfg::getColId(int nodeId) const
{
  return m_iNbUsedScreensCols > 0 ? nodeId % m_iNbUsedScreensCols : 0;
}

float ScClusterCfg::getTileSizeX(int n, int i) const
{
  const int h = n / 2;
  if (n % 2 == 0)
    return n > 0 ? 2.f / static_cast<float>(n) : 0.f;
  return i == h ? 1.f : 1.f / static_cast<float>(h);
}

float ScClusterCfg::getTileSizeY(int n, int i) const
{
  const int h = n / 2;
  if (n % 2 == 0)
    return 0.5f;
  return i == h ? 1.f / static_cast<float>(n) : static_cast<float>(h) / static_cast<float>(n);
}

float ScClusterCfg::getTileStepX(int n, int i) const
{
  const int h = n / 2;
  if (n % 2 == 0)
    return h > 0 ? static_cast<float>(i % h) * 2.f / static_cast<float>(n) : 0.f;
  if (i < h)
    return static_cast<float>(i) * (1.f / static_cast<float>(h));
  if (i == h)
    return 0.f;
  return static_cast<float>((i - 1) % h) * (1.f / static_cast<float>(h));
}

float ScClusterCfg::getTileStepY(int n, int i) const
{
  const int h = n / 2;
  if (n % 2 == 0)
    return n > 0 ? static_cast<float>(2 * i / n) * 0.5f : 0.f;
  if (i < h)
    return 0.f;
  if (i == h)
    return static_cast<float>(h) / static_cast<float>(n);
  return static_cast<float>(h) / static_cast<float>(n) + 1.f / static_cast<float>(n);
}

float ScClusterCfg::getFlatStepX() const
{
  return m_iNbUsedScreensCols > 0 ? static_cast<float>(1.0 / m_iNbUsedScreensCols) : 0.f;
}

float ScClusterCfg::getFlatStepY() const
{
  return m_iNbUsedScreensRows > 0 ? static_cast<float>(1.0 / m_iNbUsedScreensRows) : 0.f;
}

float ScClusterCfg::getFlatSizeX(int numNodes, int nodeId) const
{
  if (numNodes % 2 == 1 && nodeId == numNodes - 1 && nodeId > m_iNbUsedScreensCols)
    return 1.f;
  return getFlatStepX();
}

float ScClusterCfg::getFlatSizeY() const { return getFlatStepY(); }

bool ScClusterCfg::isSameHost(const SbString& a, const SbString& b)
{
  const std::set<std::string> first = addressesOf(a.getString());
  const std::set<std::string> second = addressesOf(b.getString());
  for (const std::string& address : first)
    if (second.count(address))
      return true;
  return false;
}
