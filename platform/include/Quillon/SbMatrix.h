#pragma once
// 4x4 single-precision transform matrix, row-vector convention (p' = p * M, translation in row 3).
// A default-constructed matrix is all zeros; SbMatrix::identity() gives the identity.

#include <Quillon/SbVec3f.h>
#include <Quillon/SbVec4f.h>
#include <Quillon/detail/SbMatrixT.h>

class SbMatrix : public quillon::detail::SbMatrix4T<float, SbVec3f, SbVec4f, SbMatrix>
{
public:
  using SbMatrix4T::SbMatrix4T;
};
