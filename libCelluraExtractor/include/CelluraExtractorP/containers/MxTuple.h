#pragma once

#include <cstddef>
#include <limits>
#include <ostream>

// Abstract base of the index tuples (one, two or three indices). A missing index reads as the
// largest size_t value.
class MxTuple
{
public:
  virtual ~MxTuple() = default;

  virtual size_t getI() const { return std::numeric_limits<size_t>::max(); }
  virtual size_t getJ() const { return std::numeric_limits<size_t>::max(); }
  virtual size_t getK() const { return std::numeric_limits<size_t>::max(); }

  virtual bool isEqualTo(const MxTuple& t) const = 0;
  virtual bool isLessThan(const MxTuple& t) const = 0;
  virtual std::ostream& toStream(std::ostream& s) const = 0;

protected:
  MxTuple() = default;
  MxTuple(const MxTuple&) = default;
  MxTuple& operator=(const MxTuple&) = default;
};
