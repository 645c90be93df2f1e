#pragma once
// Axis-aligned 3D box of single-precision bounds; empty when default-constructed.

#include <Quillon/SbMatrix.h>
#include <Quillon/SbVec3f.h>
#include <Quillon/detail/SbBoxT.h>

class SbBox3f : public quillon::detail::SbBox3T<SbVec3f, SbMatrix, SbBox3f>
{
public:
  using SbBox3T::SbBox3T;
};
