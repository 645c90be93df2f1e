#include <Clustra/ScClustra.h>
#include <Clustra/ScConfig.h>
#include <Clustra/ScTileLoadBalancing.h>
#include <Clustra/nodes/SoClusterGateway.h>
#include <Clustra/nodes/SoClustraParameters.h>
#include <Clustra/nodes/SoFlatScreen.h>

#include <Quillon/SbThreadAutoLock.h>
#include <Quillon/SbThreadMutex.h>
#include <Quillon/sensors/SoTimerSensor.h>

#include <algorithm>

namespace
{
SoTileComposerParams* activeTileParams()
{
  ScConfig* active = ClustraInstance ? ClustraInstance->getActiveConfiguration() : nullptr;
  SoClustraParameters* params = active ? active->getParametersNode() : nullptr;
  return params ? params->getTileComposerParams() : nullptr;
}

int activeNumZnrus()
{
  ScConfig* active = ClustraInstance ? ClustraInstance->getActiveConfiguration() : nullptr;
  SoClusterGateway* gateway = active ? active->getGatewayNode() : nullptr;
  return gateway ? gateway->numZnrus.getValue() : 0;
}

void setHeight(SoFlatScreen* screen, float height)
{
  SbVec2f size = screen->tileSize.getValue();
  size[1] = height;
  screen->tileSize.setValue(size);
}

void setOriginY(SoFlatScreen* screen, float y)
{
  SbVec2f origin = screen->tileOrigin.getValue();
  origin[1] = y;
  screen->tileOrigin.setValue(origin);
}

uint32_t absDiff(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }
} // namespace

ScTileLoadBalancing::ScTileLoadBalancing() : ScTileLoadBalancing(activeTileParams(), activeNumZnrus()) {}

ScTileLoadBalancing::ScTileLoadBalancing(SoTileComposerParams* params, int numZnrus)
    : m_TileComposerParam(params), m_iNbznru(numZnrus), m_mutexDataAccess(new SbThreadMutex)
{
  const unsigned interval = params ? params->loadBalancingInterval.getValue() : 500u;
  m_timerIntervalSec = static_cast<float>(interval / 1000.0);
  m_tileLoadBalancingSensor = new SoTimerSensor(&ScTileLoadBalancing::TileLoadBalancingSensorCB, this);
  setTimerInterval(interval);
}

ScTileLoadBalancing::~ScTileLoadBalancing()
{
  {
    SbThreadAutoLock lock(m_mutexDataAccess);
    for (t_znruList* list : {&m_lstLowerRow, &m_lstUpperRow, &m_lstCentralNode})
    {
      for (auto& entry : *list)
        delete entry.second;
      list->clear();
    }
    delete m_tileLoadBalancingSensor;
    m_tileLoadBalancingSensor = nullptr;
  }
  delete m_mutexDataAccess;
}

void ScTileLoadBalancing::enable(bool on)
{
  if (on)
    m_tileLoadBalancingSensor->schedule();
  else
  {
    m_tileLoadBalancingSensor->unschedule();
    SbThreadAutoLock lock(m_mutexDataAccess);
    resetZnruSize();
  }
}

void ScTileLoadBalancing::setTimerInterval(unsigned int ms)
{
  m_tileLoadBalancingSensor->setInterval(SbTime(ms / 1000.0));
}

void ScTileLoadBalancing::setZnruDurationInfo(SoBaseScreen* screen, unsigned int duration)
{
  if (screen && screen->isOfType(SoFlatScreen::getClassTypeId()))
    setZnruDurationInfoConf(static_cast<SoFlatScreen*>(screen), duration);
}

void ScTileLoadBalancing::setZnruDurationInfoConf(SoFlatScreen* screen, unsigned int duration)
{
  SbThreadAutoLock lock(m_mutexDataAccess);
  const int k = screen->nodeid.getValue();
  if (k < 1 || k > m_iNbznru)
    return; // not a unit of this layout
  m_znruIdSet.insert(k);
  const int half = m_iNbznru / 2;
  t_znruList* list;
  if (k > half && k == half + 1 && m_iNbznru % 2 == 1)
  {
    list = &m_lstCentralNode;
    ++m_centralFrameReceived;
  }
  else if (k > half)
  {
    list = &m_lstUpperRow;
    ++m_remoteUpperFrameReceived;
  }
  else
  {
    list = &m_lstLowerRow;
    ++m_remoteLowerFrameReceived;
  }
  t_znruProperties*& entry = (*list)[k];
  if (!entry)
  {
    entry = new t_znruProperties;
    entry->startTileSize = screen->tileSize.getValue();
    entry->startTileOrig = screen->tileOrigin.getValue();
  }
  entry->node = screen;
  entry->duration += duration;
}

void ScTileLoadBalancing::TileLoadBalancingSensorCB(void* data, SoSensor*)
{
  static_cast<ScTileLoadBalancing*>(data)->TileLoadBalancingSensor();
}

void ScTileLoadBalancing::TileLoadBalancingSensor()
{
  SbThreadAutoLock lock(m_mutexDataAccess);
  if (m_iNbznru <= 1 || static_cast<int>(m_znruIdSet.size()) != m_iNbznru)
    return;
  const bool rowsChanged = m_iNbznru % 2 == 0 ? equalizeRowsEven() : equalizeRowsOdd();
  if (!rowsChanged && m_lstUpperRow.size() >= 2)
  {
    equalizeCols(true);
    equalizeCols(false);
    resetCounter();
  }
}

ScTileLoadBalancing::t_znruProperties* ScTileLoadBalancing::centralEntry()
{
  return m_lstCentralNode.empty() ? nullptr : m_lstCentralNode.begin()->second;
}

void ScTileLoadBalancing::resetCounter()
{
  m_lowerRowDuration = m_upperRowDuration = 0;
  if (m_iNbznru % 2 == 1)
    if (t_znruProperties* central = centralEntry())
      central->duration = 0;
  m_znruIdSet.clear();
}

void ScTileLoadBalancing::calculateRowsDuration()
{
  resetCounter();
  auto lower = m_lstLowerRow.begin();
  auto upper = m_lstUpperRow.begin();
  for (size_t i = 0; i < m_lstLowerRow.size(); ++i)
  {
    m_lowerRowDuration += lower++->second->duration;
    if (upper != m_lstUpperRow.end())
      m_upperRowDuration += upper++->second->duration;
  }
}

uint32_t ScTileLoadBalancing::percentOf(uint32_t value, uint32_t percent) const
{
  const double share = static_cast<double>(static_cast<float>(value)) / 100.0 * percent;
  // More than the unsigned range (a large duration, a threshold above 100 %) saturates.
  return share >= static_cast<double>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(share);
}

bool ScTileLoadBalancing::equalizeRowsEven()
{
  m_remoteLowerFrameReceived = m_remoteUpperFrameReceived = 0;
  calculateRowsDuration();
  const uint32_t L = m_lowerRowDuration;
  const uint32_t U = m_upperRowDuration;
  const uint32_t A = static_cast<uint32_t>((uint64_t(L) + U) / 2);
  const uint32_t rowDiff = m_TileComposerParam ? m_TileComposerParam->tlbMaxRowDiff.getValue() : 10u;
  if (A == 0 || absDiff(L, U) < percentOf(std::min(L, U), rowDiff) || m_lstLowerRow.empty() || m_lstUpperRow.empty())
    return false;
  float hL = m_lstLowerRow.begin()->second->node->tileSize.getValue()[1];
  float hU = m_lstUpperRow.begin()->second->node->tileSize.getValue()[1];
  if (L > U)
  {
    const float d = hL * static_cast<float>(A - U) / static_cast<float>(A);
    hL -= d;
    hU += d;
  }
  else
  {
    const float d = hU * static_cast<float>(A - L) / static_cast<float>(A);
    hL += d;
    hU -= d;
  }
  for (auto& entry : m_lstLowerRow)
  {
    setHeight(entry.second->node, hL);
    entry.second->duration = 0;
  }
  for (auto& entry : m_lstUpperRow)
  {
    setHeight(entry.second->node, hU);
    setOriginY(entry.second->node, hL);
    entry.second->duration = 0;
  }
  resetCounter();
  return true;
}

bool ScTileLoadBalancing::equalizeRowsOdd()
{
  t_znruProperties* central = centralEntry();
  if (!central || m_lstLowerRow.empty() || m_lstUpperRow.empty())
    return false;
  const uint32_t C = central->duration;
  m_remoteLowerFrameReceived = m_remoteUpperFrameReceived = m_centralFrameReceived = 0;
  calculateRowsDuration();
  const uint32_t Lm = m_lowerRowDuration / static_cast<uint32_t>(m_lstLowerRow.size());
  const uint32_t Um = m_upperRowDuration / static_cast<uint32_t>(m_lstUpperRow.size());
  const uint32_t A = static_cast<uint32_t>((uint64_t(C) + Lm + Um) / 3);
  const uint32_t rowDiff = m_TileComposerParam ? m_TileComposerParam->tlbMaxRowDiff.getValue() : 10u;
  if (A == 0 || absDiff(Lm, Um) < percentOf(std::min(Lm, Um), rowDiff))
    return false;
  const float heights[3] = {m_lstLowerRow.begin()->second->node->tileSize.getValue()[1],
                            central->node->tileSize.getValue()[1],
                            m_lstUpperRow.begin()->second->node->tileSize.getValue()[1]};
  const uint32_t values[3] = {Lm, C, Um};
  float newHeights[3] = {heights[0], heights[1], heights[2]};
  int parts = 3;
  float freed = 0;
  for (int band = 0; band < 3; ++band)
    if (values[band] > A)
    {
      newHeights[band] = static_cast<float>(A) * heights[band] / static_cast<float>(values[band]);
      freed += heights[band] - newHeights[band];
      --parts;
    }
  const float share = parts > 0 ? freed / static_cast<float>(parts) : 0.f;
  for (int band : {0, 2, 1})
    if (values[band] <= A)
      newHeights[band] = heights[band] + share;
  for (auto& entry : m_lstLowerRow)
  {
    setHeight(entry.second->node, newHeights[0]);
    entry.second->duration = 0;
  }
  central->duration = 0;
  setOriginY(central->node, newHeights[0]);
  setHeight(central->node, newHeights[1]);
  for (auto& entry : m_lstUpperRow)
  {
    entry.second->duration = 0;
    setOriginY(entry.second->node, newHeights[0] + newHeights[1]);
    setHeight(entry.second->node, newHeights[2]);
  }
  resetCounter();
  return true;
}

SbVec2i32 ScTileLoadBalancing::getMinMaxDuration(t_znruList* row)
{
  int fastest = -1, slowest = -1;
  uint32_t minDuration = 0, maxDuration = 0;
  for (auto& entry : *row)
  {
    if (fastest < 0 || entry.second->duration < minDuration)
    {
      fastest = entry.first;
      minDuration = entry.second->duration;
    }
    if (slowest < 0 || entry.second->duration > maxDuration)
    {
      slowest = entry.first;
      maxDuration = entry.second->duration;
    }
  }
  return SbVec2i32(fastest, slowest);
}

void ScTileLoadBalancing::equalizeCols(bool firstRow)
{
  t_znruList* row = firstRow ? &m_lstLowerRow : &m_lstUpperRow;
  if (row->empty() || m_lstLowerRow.empty())
    return;
  const uint32_t sum = firstRow ? m_lowerRowDuration : m_upperRowDuration;
  const uint32_t A = sum / static_cast<uint32_t>(m_lstLowerRow.size());
  for (auto& entry : *row)
  {
    entry.second->newXOrigin = entry.second->node->tileOrigin.getValue()[0];
    entry.second->newXSize = entry.second->node->tileSize.getValue()[0];
  }
  const uint32_t unitDiff = m_TileComposerParam ? m_TileComposerParam->tlbMaxZnruDiff.getValue() : 10u;
  // A zero average leaves nothing to share; the passes are bounded (integer averages may never
  // reach a small threshold).
  for (int pass = 0; A > 0 && pass < MAX_COLUMN_PASSES; ++pass)
  {
    const SbVec2i32 minMax = getMinMaxDuration(row);
    const uint32_t S = (*row)[minMax[1]]->duration;
    const uint32_t F = (*row)[minMax[0]]->duration;
    // Reported durations take the whole unsigned range: the spread is taken without sign.
    if (!(absDiff(S, F) > percentOf(S, unitDiff)))
      break;
    equalizeColsRec(row, row->begin()->first, A);
  }
  for (auto& entry : *row)
  {
    t_znruProperties* p = entry.second;
    p->duration = 0;
    if (p->newXSize != 0)
    {
      SbVec2f size = p->node->tileSize.getValue();
      size[0] = p->newXSize;
      p->node->tileSize.setValue(size);
      p->newXSize = 0;
    }
    if (p->newXOrigin != 0)
    {
      SbVec2f origin = p->node->tileOrigin.getValue();
      origin[0] = p->newXOrigin;
      p->node->tileOrigin.setValue(origin);
      p->newXOrigin = 0;
    }
  }
}

void ScTileLoadBalancing::equalizeColsRec(t_znruList* row, int nodeid, uint32_t A)
{
  for (int k = nodeid;; ++k)
  {
    auto curIt = row->find(k);
    auto nextIt = row->find(k + 1);
    if (curIt == row->end() || nextIt == row->end())
      return;
    t_znruProperties* cur = curIt->second;
    t_znruProperties* next = nextIt->second;
    if (cur->duration < A)
    {
      const int32_t gap = static_cast<int32_t>(A - cur->duration);
      cur->averageDiff = gap;
      if (static_cast<int32_t>(next->duration) < gap)
      {
        cur->newXSize += next->newXSize;
        next->newXOrigin += next->newXSize;
        next->newXSize = 0;
        cur->duration += next->duration;
        next->duration = 0;
      }
      else
      {
        const float d = next->newXSize * (static_cast<float>(gap) / static_cast<float>(A));
        cur->newXSize += d;
        next->newXSize -= d;
        next->newXOrigin += d;
        cur->duration += static_cast<uint32_t>(gap);
        next->duration -= static_cast<uint32_t>(gap);
      }
    }
    else
    {
      const int32_t excess = static_cast<int32_t>(cur->duration - A);
      cur->averageDiff = excess;
      const float d = cur->newXSize * (static_cast<float>(excess) / static_cast<float>(A));
      cur->newXSize -= d;
      next->newXSize += d;
      next->newXOrigin -= d;
      cur->duration -= static_cast<uint32_t>(excess);
      next->duration += static_cast<uint32_t>(excess);
    }
  }
}

void ScTileLoadBalancing::resetZnruSize()
{
  for (t_znruList* list : {&m_lstLowerRow, &m_lstUpperRow, &m_lstCentralNode})
    for (auto& entry : *list)
    {
      entry.second->node->tileSize.setValue(entry.second->startTileSize);
      entry.second->node->tileOrigin.setValue(entry.second->startTileOrig);
    }
}
