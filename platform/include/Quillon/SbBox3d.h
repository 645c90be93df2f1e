#pragma once
// Axis-aligned 3D box of double-precision bounds; empty when default-constructed.

#include <Quillon/SbMatrixd.h>
#include <Quillon/SbVec3d.h>
#include <Quillon/detail/SbBoxT.h>

class SbBox3d : public quillon::detail::SbBox3T<SbVec3d, SbMatrixd, SbBox3d>
{
public:
  using SbBox3T::SbBox3T;
};
