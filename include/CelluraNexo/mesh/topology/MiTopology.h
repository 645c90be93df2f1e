#pragma once

#include <cstddef>
#include <ostream>

// Root of the topology interfaces: which cells exist and which of them are dead.
class MiTopology
{
public:
  virtual ~MiTopology() = default;

  // Changes whenever the topology changes.
  virtual size_t getTimeStamp() const = 0;

  // False promises that no isDead call answers true, so callers skip the per-cell test.
  virtual bool hasDeadCells() const { return false; }

protected:
  virtual std::ostream& toStream(std::ostream& s) const { return s; }

  friend std::ostream& operator<<(std::ostream& s, const MiTopology& topology) { return topology.toStream(s); }
};
