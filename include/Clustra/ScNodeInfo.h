#pragma once
// Identity of one machine of a cluster configuration: host name, network addresses in dotted
// text, the X display a render unit draws on and the configuration node the record was made
// from. Names that do not resolve give "ERR" and an error message; nothing is thrown out of
// setHostname or setDisplay.

#include <Quillon/SbString.h>

#include <cstddef>
#include <vector>

class SoNode;

class ScNodeIP
{
public:
  // Appends "." (unless empty) and `b` in decimal.
  void addHostNetworkByte(unsigned char b);
  SbString getIPaddr() const { return i_ipaddr; }

private:
  SbString i_ipaddr;
};

class ScNodeInfo
{
public:
  ScNodeInfo() = default;
  ~ScNodeInfo();
  ScNodeInfo(const ScNodeInfo&) = delete;
  ScNodeInfo& operator=(const ScNodeInfo&) = delete;

  // Resolves `name`; the host name becomes the machine's first address. False (host name "ERR")
  // when it does not resolve.
  bool setHostname(const SbString& name);
  SbString getHostname() const { return m_hostname; }
  // Takes `ip` unless an address of the same text is listed (false: the caller deletes it).
  bool addIPaddr(ScNodeIP* ip);
  size_t getNumIPaddr() const { return m_nodeIPList.size(); }
  SbString getIPaddr(size_t index) const;
  bool checkDisplay(const SbString&) const { return true; }
  // "host:display.screen" with the host resolved; an empty or host-less value takes the first
  // address. False (display "ERR") when the host part does not resolve.
  bool setDisplay(const SbString& display);
  SbString getDisplay() const { return m_display; }
  // Stores the configuration node; a screen gives its display and host name, the master node
  // its host name (the fields "display" and "hostname").
  void setInvNode(SoNode* node);
  SoNode* getInvNode() const { return m_node; }

  // The record of the machine this process runs on, made on first use.
  static ScNodeInfo* getThisNodeInfo();

private:
  // The canonical name and the IPv4 addresses of `name`; throws ScException when it does not
  // resolve.
  static SbString checkHostname(const SbString& name, std::vector<ScNodeIP*>* addresses);

  SbString m_hostname;
  SbString m_display;
  SoNode* m_node = nullptr;
  std::vector<ScNodeIP*> m_nodeIPList;
};
