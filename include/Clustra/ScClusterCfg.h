#pragma once
// The cluster resources file (CLUSTRAD_RESOURCES_FILE): the machines of the cluster, the
// gateway's addresses and, for flat-screen walls, the screen layout as a matrix. Hands out nodes
// in layout order (bottom row first) and computes each render unit's tile for the compositing
// and flat-screen layouts.
//
//   top1:1:render01:0.0:            node: resource id, reachable, host name, display
//   GATEWAY:extaddr:intaddr:5100:   gateway: external address, internal address, port
//   [top1 : top2]                   matrix line, listed from the top of the wall

#include <Clustra/SoClustra.h>

#include <Quillon/SbString.h>

#include <list>
#include <map>

struct ScNodeRawProperties
{
  SbString* nodeName = nullptr;
  SbString* nodeDisplay = nullptr;
  bool isReachable = false;
  int coordX = -1;
  int coordY = -1;
  SbString* resourceId = nullptr;
  int matrixIndex = -1;
};

struct ScGatewayDefinition
{
  SbString* inHostname = nullptr;
  SbString* outHostname = nullptr;
  short port = -1;
  ~ScGatewayDefinition();
};

class ScClusterCfg
{
public:
  enum ConfigError
  {
    ALL_OK = 0
  };

  explicit ScClusterCfg(SoClustra::CompositingType type);
  ~ScClusterCfg();
  ScClusterCfg(const ScClusterCfg&) = delete;
  ScClusterCfg& operator=(const ScClusterCfg&) = delete;

  bool isFileLoaded() const { return m_bIsConfFileLoaded; }
  bool isConfigFileCorrupted() const { return m_bErrorInConfFile; }
  bool isMatrixAvailable() const { return m_bIsMatrixFound; }
  bool isGatewayDefined() const { return !m_gatewayList.empty(); }

  // Chooses the layout for `numZnrus` render units and queues their matrix indices.
  ConfigError checkAndSetMatrixDim(int numZnrus, SoClustra::CompositingType type);
  // The next node in layout order (owned here), or null.
  SbString* getHostname();
  // Takes the node of that machine out of the queue.
  void removeUsedNode(SbString hostname);
  // Display of the node last handed out or taken, or null.
  SbString* getHostnameDisplay(SbString unused);
  SbString* getMasterHostname(SoClustra::CompositingType type);
  // The gateway line read last; the caller owns it; null when none is left.
  ScGatewayDefinition* getGatewayInfo();

  int getRowId(int nodeId) const;
  int getColId(int nodeId) const;
  float getTileStepX(int numZnrus, int nodeId) const;
  float getTileStepY(int numZnrus, int nodeId) const;
  float getTileSizeX(int numZnrus, int nodeId) const;
  float getTileSizeY(int numZnrus, int nodeId) const;
  float getFlatStepX() const;
  float getFlatStepY() const;
  float getFlatSizeX(int numNodes, int nodeId) const;
  float getFlatSizeY() const;

  // The used layout and the queue, for the daemon's reports.
  int getUsedRows() const { return m_iNbUsedScreensRows; }
  int getUsedColumns() const { return m_iNbUsedScreensCols; }
  const std::list<int>& getQueue() const { return m_nodeToUseLst; }
  int getNumScreens() const { return m_iNbScreens; }

  // True when the two names share an address.
  static bool isSameHost(const SbString& a, const SbString& b);
  static bool isSquare(int n);

private:
  void readFile(const SbString& fileName, SoClustra::CompositingType type);
  bool readNodeLine(const SbString& fileName, int lineNumber, const char* line);
  void readMatrixLine(const SbString& fileName, int lineNumber, const char* line);
  bool setGatewayInfo(const char* line);
  int getNodeIndexFromMatrixCoord(int x, int y) const;
  bool isResourceUsed(const SbString* id) const;
  ScNodeRawProperties* nodeWithResource(const SbString& id) const;
  ScNodeRawProperties* nodeAtIndex(int matrixIndex) const;
  void takeFromQueue(int matrixIndex);

  bool m_bErrorInConfFile = false;
  bool m_bIsMatrixFound = false;
  bool m_bIsConfFileLoaded = false;
  int m_iNbScreens = 0;
  int m_iLastIdUsed = -1;
  int m_iNbScreensRows = 0;
  int m_iNbScreensCols = 0;
  int m_iNbUsedScreensRows = 0;
  int m_iNbUsedScreensCols = 0;
  std::map<int, ScNodeRawProperties*> m_unUsedNodeLst;
  std::map<int, SbString*> m_ressourceLst;
  std::list<int> m_nodeToUseLst;
  std::list<ScGatewayDefinition*> m_gatewayList;
  // Matrix parsing state across lines.
  int m_matrixIndex = 0;
  int m_matrixLine = 0;
};
