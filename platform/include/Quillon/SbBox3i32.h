#pragma once
// Axis-aligned 3D box of signed 32-bit bounds (inclusive), voxel boxes for instance; empty when default-constructed.

#include <Quillon/SbVec3f.h>
#include <Quillon/SbVec3i32.h>
#include <Quillon/detail/SbBoxT.h>

class SbBox3i32 : public quillon::detail::SbBoxT<SbVec3i32, SbVec3f, SbBox3i32>
{
public:
  using SbBoxT::SbBoxT;
};
