#pragma once
// One cluster configuration as the runtime holds it: the configuration tree it was made from
// (and possibly a private copy), the special nodes found in it, one node record per screen, the
// file it came from, and the active and automatic-configuration flags.

#include <Quillon/SbString.h>

#include <vector>

class ScNodeInfo;
class SoBaseScreen;
class SoClusterGateway;
class SoClustraConfig;
class SoClustraParameters;
class SoMasterConfig;
class SoNode;

class ScConfig
{
public:
  ScConfig() = default;
  // Releases the private tree's reference.
  ~ScConfig();
  ScConfig(const ScConfig&) = delete;
  ScConfig& operator=(const ScConfig&) = delete;

  // Drops the node records, the special nodes and the private tree (its reference).
  void reset();
  // The tree the configuration is made from (no reference held; kept out of synchronisation).
  void setOriginalConfigTree(SoClustraConfig* tree);
  SoClustraConfig* getOriginalConfigTree() const { return m_originalConfigTree; }
  // A private tree, referenced; kept out of synchronisation unless the configuration is active.
  void setClustraConfig(SoClustraConfig* tree);
  // The private tree when there is one, otherwise the original tree.
  SoClustraConfig* getClustraConfig() const;

  void setMasterConfig(SoMasterConfig* node) { m_masterConfig = node; }
  SoMasterConfig* getMasterConfig() const { return m_masterConfig; }
  void setGatewayNode(SoClusterGateway* node) { m_gateway = node; }
  SoClusterGateway* getGatewayNode() const { return m_gateway; }
  void setParametersNode(SoClustraParameters* node) { m_parameters = node; }
  SoClustraParameters* getParametersNode() const { return m_parameters; }
  void setTracker(SoNode* node) { m_tracker = node; }
  SoNode* getTracker() const { return m_tracker; }
  void setVncConfig(SoNode* node) { m_vncConfig = node; }
  SoNode* getVncConfig() const { return m_vncConfig; }

  // The list owns the records.
  void addNodeInfo(ScNodeInfo* info);
  void insertNodeInfo(ScNodeInfo* info);
  int getNumNodes() const { return static_cast<int>(m_nodeInfoList.size()); }
  ScNodeInfo* getNodeInfo(int index) const;
  // The screen of the record at `index`, null out of range.
  SoBaseScreen* getNode(int index) const;
  // The first screen whose nodeid is `rank`, or null.
  SoBaseScreen* getNodeByRank(int rank) const;

  void setFile(const SbString& file) { m_file = file; }
  SbString getFileName() const { return m_file; }
  // The tree's name; an unnamed tree is named "autoname_<n>" (not written out).
  SbString getConfigName() const;
  // The active private tree takes part in synchronisation under the name "SC_CONFIG_TREE".
  void setActive(bool active);
  bool isActive() const { return m_active; }
  void setAutoConfUsed(bool used) { m_bIsAutoConfUsed = used; }
  bool getAutoConfUsed() const { return m_bIsAutoConfUsed; }

  SbString getGatewayHostname() const;
  unsigned short getGatewayPort() const;

  // TMPDIR, /tmp, /var/tmp, /usr/tmp: the first that exists; else ".".
  static const char* get_sys_tmpdir();
  // One line per screen record with its host name, in a new file of the temporary directory;
  // `numWritten` is the number of lines minus one. Empty (error posted) on failure.
  SbString writeHostsFile(int& numWritten) const;

private:
  SoMasterConfig* m_masterConfig = nullptr;
  SoNode* m_tracker = nullptr;
  SoClusterGateway* m_gateway = nullptr;
  SoClustraParameters* m_parameters = nullptr;
  SoClustraConfig* m_configTree = nullptr;
  SoClustraConfig* m_originalConfigTree = nullptr;
  SbString m_file;
  SoNode* m_vncConfig = nullptr;
  std::vector<ScNodeInfo*> m_nodeInfoList;
  bool m_bIsAutoConfUsed = false;
  bool m_active = false;
};
