#include <CelluraExtractorP/extractors/MxExtractError.h>
#include <CelluraExtractorP/utils/MxTriplet.h>

#include <cstdint>
#include <string>

const MxTriplet::Direction MxTriplet::s_allDirections[6] = {PREV_I, PREV_J, PREV_K, NEXT_I, NEXT_J, NEXT_K};
const MxTriplet::Direction MxTriplet::s_oppositeDirections[6] = {NEXT_I, NEXT_J, NEXT_K, PREV_I, PREV_J, PREV_K};
const int MxTriplet::s_move[6][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

MxTriplet::Direction MxTriplet::s_previousInDimensions[3];
MiMesh::Dimension MxTriplet::s_moveDimensions[6];
MiMesh::Dimension MxTriplet::s_dimensionLayout[7][3];

// The tables are filled while the library loads, before the undefined triplet is built.
bool MxTriplet::s_init = MxTriplet::init();
const MxTriplet MxTriplet::undefined(undefined_id, undefined_id, undefined_id);

bool MxTriplet::init()
{
  constexpr MiMesh::Dimension I = MiMesh::DIMENSION_I;
  constexpr MiMesh::Dimension J = MiMesh::DIMENSION_J;
  constexpr MiMesh::Dimension K = MiMesh::DIMENSION_K;

  s_previousInDimensions[I] = PREV_I;
  s_previousInDimensions[J] = PREV_J;
  s_previousInDimensions[K] = PREV_K;

  const MiMesh::Dimension moveDimensions[6] = {I, J, K, I, J, K};
  for (int d = 0; d < 6; ++d)
    s_moveDimensions[d] = moveDimensions[d];

  // One row per storage layout, outermost loop first; the unknown layout reads as KJI.
  const MiMesh::Dimension dimensionLayout[7][3] = {
    {I, J, K}, {I, K, J}, {J, K, I}, {J, I, K}, {K, J, I}, {K, I, J}, {K, J, I}};
  for (int l = 0; l < 7; ++l)
    for (int p = 0; p < 3; ++p)
      s_dimensionLayout[l][p] = dimensionLayout[l][p];
  return true;
}

MiMesh::Dimension MxTriplet::mainDimension(MiMeshIjk::StorageLayout l)
{
  switch (static_cast<int>(l))
  {
  case MiMeshIjk::LAYOUT_IJK:
  case MiMeshIjk::LAYOUT_IKJ:
    return MiMesh::DIMENSION_I;
  case MiMeshIjk::LAYOUT_JKI:
  case MiMeshIjk::LAYOUT_JIK:
    return MiMesh::DIMENSION_J;
  default:
    return MiMesh::DIMENSION_K;
  }
}

MbVec3ui MxTriplet::orderDimensions(MiMesh::Dimension* dims, MiMeshIjk::StorageLayout l, const MxTriplet& n)
{
  MbVec3ui extents;
  for (size_t p = 0; p < 3; ++p)
  {
    dims[p] = dimension(l, p);
    extents[p] = n[dims[p]];
  }
  return extents;
}

void MxTriplet::directionShifts(int64_t* shifts, MiMeshIjk::StorageLayout l, const MxTriplet& n)
{
  MiMesh::Dimension dims[3];
  const MbVec3ui c = orderDimensions(dims, l, n);
  const auto slice = static_cast<int64_t>(c[1]) * static_cast<int64_t>(c[2]);
  const auto row = static_cast<int64_t>(c[2]);
  shifts[nextDirection(dims[0])] = slice;
  shifts[previousDirection(dims[0])] = -slice;
  shifts[nextDirection(dims[1])] = row;
  shifts[previousDirection(dims[1])] = -row;
  shifts[nextDirection(dims[2])] = 1;
  shifts[previousDirection(dims[2])] = -1;
}

void MxTriplet::throwOutOfRange(size_t v)
{
  throw MxExtractError("MxTriplet: index " + std::to_string(v) +
                       " does not fit a 16-bit triplet component (at most 65535 entries per axis)");
}
