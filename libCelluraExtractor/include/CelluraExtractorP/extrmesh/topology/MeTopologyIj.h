#pragma once

#include <CelluraExtractorP/adaptors/MxIjToI.h>
#include <CelluraExtractorP/extrmesh/MeXTopology.h>

#include <vector>

// The I x J topology of an extracted structured surface: a dead flag per cell (I fastest) and a switch
// for the input-cell mapping, whose ids the derived mesh supplies. Copies keep the time stamp.
class MeTopologyIj : virtual public MeXTopologyIj, public MxIjToI
{
public:
  MeTopologyIj();
  MeTopologyIj(const MeTopologyIj&) = default;

  size_t getNumCellsI() const override { return m_numI; }
  size_t getNumCellsJ() const override { return m_numJ; }
  // True when the size changed; the dead flags keep their flat positions, new cells are alive.
  bool resize(size_t numI, size_t numJ);

  size_t getTimeStamp() const override { return m_timeStamp; }
  void touch();
  bool hasDeadCells() const override { return m_hasDeadCells; }
  bool isDead(size_t i, size_t j) const override { return m_deadCells[getI(i, j)]; }
  // A flag set once keeps hasDeadCells() true until clear().
  virtual void setCellDeadFlag(size_t i, size_t j, bool flag);
  bool hasInputCellMapping() const override { return m_hasInputCellMapping; }
  virtual void setInputCellMapping(bool activate) { m_hasInputCellMapping = activate; }
  virtual void clear();

private:
  size_t m_numJ = 0;
  size_t m_timeStamp;
  bool m_hasDeadCells = false;
  std::vector<bool> m_deadCells;
  bool m_hasInputCellMapping = false;
};
