#pragma once
// Axis-aligned 3D box of signed 16-bit bounds (inclusive); empty when default-constructed.

#include <Quillon/SbVec3f.h>
#include <Quillon/SbVec3s.h>
#include <Quillon/detail/SbBoxT.h>

class SbBox3s : public quillon::detail::SbBoxT<SbVec3s, SbVec3f, SbBox3s>
{
public:
  using SbBoxT::SbBoxT;
};
