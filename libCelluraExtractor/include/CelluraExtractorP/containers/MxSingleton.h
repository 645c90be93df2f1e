#pragma once

#include <CelluraExtractorP/containers/MxTuple.h>

// One-index tuple that also walks the index range [first, end).
class MxSingleton : public MxTuple
{
public:
  size_t i;

  MxSingleton(size_t first, size_t end) : i(first), m_first(first), m_end(end) {}
  MxSingleton(const MxSingleton&) = default;
  MxSingleton& operator=(const MxSingleton&) = default;

  void begin() { i = m_first; }
  void end() { i = m_end; }
  bool isAtEnd() const { return i >= m_end; }

  MxSingleton& operator++()
  {
    ++i;
    return *this;
  }

  operator size_t() const { return i; }

  size_t getI() const override { return i; }
  bool isEqualTo(const MxTuple& t) const override { return i == t.getI(); }
  bool isLessThan(const MxTuple& t) const override { return i < t.getI(); }
  std::ostream& toStream(std::ostream& s) const override { return s << i; }

private:
  size_t m_first;
  size_t m_end;
};

// Compares the current indices only; the walked ranges play no part.
inline bool operator!=(const MxSingleton& a, const MxSingleton& b)
{
  return a.i != b.i;
}
