#pragma once
// 4x4 double-precision transform matrix, same conventions as SbMatrix.
// A default-constructed matrix is all zeros; SbMatrixd::identity() gives the identity.

#include <Quillon/SbVec3d.h>
#include <Quillon/SbVec4d.h>
#include <Quillon/detail/SbMatrixT.h>

class SbMatrixd : public quillon::detail::SbMatrix4T<double, SbVec3d, SbVec4d, SbMatrixd>
{
public:
  using SbMatrix4T::SbMatrix4T;
};
