#pragma once
// Axis-aligned 2D box of double-precision bounds; empty when default-constructed.

#include <Quillon/SbVec2d.h>
#include <Quillon/detail/SbBoxT.h>

class SbBox2d : public quillon::detail::SbBoxT<SbVec2d, SbVec2d, SbBox2d>
{
public:
  using SbBoxT::SbBoxT;
};
