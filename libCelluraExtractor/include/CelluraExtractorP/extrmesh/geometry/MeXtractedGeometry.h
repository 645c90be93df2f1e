#pragma once

#include <CelluraExtractorP/containers/MxSharedVector.h>
#include <CelluraExtractorP/extrmesh/MeXGeometry.h>
#include <CelluraExtractorP/adaptors/MxIjToI.h>
#include <CelluraExtractorP/utils/MxCoord3f.h>

#include <ostream>
#include <vector>

// The coordinates of an extracted mesh: three floats per output node in one array, a cached bounding
// box and a time stamp. The array is handed to the renderer as a buffer object without a copy; a
// buffer handed out keeps the coordinates it shows alive while the geometry is refilled.
class MeXtractedGeometry : virtual public MeXGeometryExplicit
{
public:
  MeXtractedGeometry();
  // Coordinates, bounds and stamp copied; the buffer object is the copy's own.
  MeXtractedGeometry(const MeXtractedGeometry&) = default;
  MeXtractedGeometry& operator=(const MeXtractedGeometry&) = delete;

  size_t getTimeStamp() const override { return m_timeStamp; }
  MbVec3d getMin() const override;
  MbVec3d getMax() const override;
  const SoBufferObject* getBuffer() const override { return m_coords.getBuffer(); }

  // A new stamp; the bounds are recomputed on the next read.
  void touch();
  virtual void clear();
  void updateMinMax() const;

protected:
  static MbVec3d widen(const MxCoord3f& c) { return MbVec3d(double(c[0]), double(c[1]), double(c[2])); }
  const std::vector<MxCoord3f>& coords() const { return m_coords.get(); }
  std::vector<MxCoord3f>& coordsInPlace() { return m_coords.inPlace(); }
  std::vector<MxCoord3f>& coordsToResize() { return m_coords.reshapable(); }

private:
  MxSharedVector<MxCoord3f> m_coords;
  mutable MxCoord3f m_min;
  mutable MxCoord3f m_max;
  mutable bool m_minmaxUptoDate = false;
  size_t m_timeStamp;
};

// Coordinates by flat output node id.
class MeXtractedGeometryI : virtual public MeXGeometryI, public MeXtractedGeometry
{
public:
  MbVec3d getCoord(size_t i) const override { return widen(coords()[i]); }
  virtual void reserveCoord(size_t n) { coordsToResize().reserve(n); }
  size_t getSize() const override { return coords().size(); }

  // New coordinates are (0, 0, 0).
  void resize(size_t n);
  void pushBackCoord(const MxCoord3f& coord) { coordsToResize().push_back(coord); }
  void setCoord(size_t i, const MxCoord3f& coord) { coordsInPlace()[i] = coord; }
  MxCoord3f& operator[](size_t i) { return coordsInPlace()[i]; }
  void append(const MeXtractedGeometryI& other);
  // Overwrites from position on; the array must already be large enough.
  void copy(const MeXtractedGeometryI& other, size_t position);

protected:
  std::ostream& toStream(std::ostream& s) const override;
};

// Coordinates of an I x J surface, I varying fastest.
class MeXtractedGeometryIj : virtual public MeXGeometryIj, public MeXtractedGeometry, public MxIjToI
{
public:
  MeXtractedGeometryIj() : MxIjToI(0, true) {}

  MbVec3d getCoord(size_t i, size_t j) const override { return widen(coords()[getI(i, j)]); }
  void setCoord(size_t i, size_t j, const MbVec3d& coord) { coordsInPlace()[getI(i, j)] = MxCoord3f(coord); }
  void resizeCoord(size_t numI, size_t numJ);
  size_t getSizeI() const { return m_numI; }
  size_t getSizeJ() const { return m_numJ; }

protected:
  // i outer, j inner: not the storage order.
  std::ostream& toStream(std::ostream& s) const override;

private:
  size_t m_numJ = 0;
};
