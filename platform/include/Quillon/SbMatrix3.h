#pragma once
// 3x3 single-precision matrix, row-vector convention (v' = v * M).
// A default-constructed matrix is all zeros; SbMatrix3::identity() gives the identity.

#include <Quillon/SbVec3f.h>
#include <Quillon/detail/SbMatrixT.h>

class SbMatrix3 : public quillon::detail::SbMatrixT<float, 3, SbVec3f, SbMatrix3>
{
public:
  using SbMatrixT::SbMatrixT;
};
