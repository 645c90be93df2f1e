#include <Clustra/ScException.h>
#include <Clustra/ScLog.h>
#include <Clustra/ScNodeInfo.h>

#include <Quillon/SoType.h>
#include <Quillon/fields/SoField.h>
#include <Quillon/fields/SoSFString.h>
#include <Quillon/nodes/SoNode.h>

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

void ScNodeIP::addHostNetworkByte(unsigned char b)
{
  std::string text = i_ipaddr.getString();
  if (!text.empty())
    text += '.';
  text += std::to_string(static_cast<unsigned>(b));
  i_ipaddr = SbString(text.c_str());
}

ScNodeInfo::~ScNodeInfo()
{
  for (ScNodeIP* ip : m_nodeIPList)
    delete ip;
}

SbString ScNodeInfo::checkHostname(const SbString& name, std::vector<ScNodeIP*>* addresses)
{
  // getaddrinfo rather than gethostbyname: reentrant, same answers for IPv4.
  addrinfo hints;
  std::memset(&hints, 0, sizeof(hints));
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  const int status = ::getaddrinfo(name.getString(), nullptr, &hints, &found);
  if (status != 0 || !found)
  {
    const int error = errno ? errno : ENOENT;
    throw ScException(ScException::getLastErrorMsg(error), ScException::errorToException(error), error);
  }
  SbString canonical = found->ai_canonname ? SbString(found->ai_canonname) : name;
  for (addrinfo* a = found; a && addresses; a = a->ai_next)
  {
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&in->sin_addr);
    ScNodeIP* ip = new ScNodeIP;
    for (size_t i = 0; i < sizeof(in->sin_addr); ++i)
      ip->addHostNetworkByte(bytes[i]);
    addresses->push_back(ip);
  }
  ::freeaddrinfo(found);
  return canonical;
}

bool ScNodeInfo::setHostname(const SbString& name)
{
  ClustraLog.post(ScLogDebug, "Setting hostname (%s)\n", name.getString());
  std::vector<ScNodeIP*> addresses;
  try
  {
    SbString canonical = checkHostname(name, nullptr);
    if (name == "localhost")
      canonical = checkHostname(canonical, &addresses);
    else
      checkHostname(name, &addresses);
    m_hostname = canonical;
  }
  catch (const ScException&)
  {
    for (ScNodeIP* ip : addresses)
      delete ip;
    m_hostname = "ERR";
    ClustraLog.postError("Cannot retrieve hostname (%s) information.\nVerify machine name or ip address is correct.\n",
                         name.getString());
    return false;
  }
  for (ScNodeIP* ip : addresses)
    if (!addIPaddr(ip))
      delete ip;
  if (!m_nodeIPList.empty())
    m_hostname = m_nodeIPList.front()->getIPaddr();
  return true;
}

bool ScNodeInfo::addIPaddr(ScNodeIP* ip)
{
  for (ScNodeIP* listed : m_nodeIPList)
    if (listed->getIPaddr() == ip->getIPaddr())
      return false;
  ClustraLog.post(ScLogDebug, "Add IP address %s for %s\n", ip->getIPaddr().getString(), m_hostname.getString());
  m_nodeIPList.push_back(ip);
  return true;
}

SbString ScNodeInfo::getIPaddr(size_t index) const
{
  return index < m_nodeIPList.size() ? m_nodeIPList[index]->getIPaddr() : SbString();
}

bool ScNodeInfo::setDisplay(const SbString& display)
{
  ClustraLog.post(ScLogDebug, "Setting display (%s)\n", display.getString());
  const std::string value = display.getString();
  const std::string first = getIPaddr(0).getString();
  const size_t colon = value.find(':');
  if (value.empty())
    m_display = SbString((first + ":0.0").c_str());
  else if (colon == std::string::npos)
  {
    m_display = SbString((first + ":0.0").c_str());
    ClustraLog.postError("You must specify a valid display name.\nDisplay changed from <%s> to <%s>.\n", value.c_str(),
                         m_display.getString());
  }
  else if (colon == 0)
    m_display = SbString((first + value).c_str());
  else
  {
    const std::string host = value.substr(0, colon);
    try
    {
      const SbString canonical = checkHostname(SbString(host.c_str()), nullptr);
      m_display = SbString((std::string(canonical.getString()) + value.substr(colon)).c_str());
    }
    catch (const ScException&)
    {
      ClustraLog.postError(
          "Cannot retrieve hostname (%s) information.\nVerify machine name or ip address is correct.\n", host.c_str());
      m_display = "ERR";
      return false;
    }
  }
  return checkDisplay(m_display);
}

void ScNodeInfo::setInvNode(SoNode* node)
{
  m_node = node;
  if (!node)
    return;
  const SoType screen = SoType::fromName("BaseScreen");
  const SoType master = SoType::fromName("MasterConfig");
  const bool isScreen = !screen.isBad() && node->isOfType(screen);
  const bool isMaster = !master.isBad() && node->isOfType(master);
  if (!isScreen && !isMaster)
    return;
  if (isScreen)
    if (auto* display = dynamic_cast<SoSFString*>(node->getField("display")))
      m_display = display->getValue();
  if (auto* hostname = dynamic_cast<SoSFString*>(node->getField("hostname")))
    m_hostname = hostname->getValue();
}

ScNodeInfo* ScNodeInfo::getThisNodeInfo()
{
  static ScNodeInfo* m_this = nullptr;
  if (!m_this)
  {
    m_this = new ScNodeInfo;
    char name[1024] = {};
    if (::gethostname(name, sizeof(name) - 1) == 0)
      m_this->setHostname(name);
  }
  return m_this;
}
