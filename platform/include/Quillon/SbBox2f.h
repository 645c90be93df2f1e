#pragma once
// Axis-aligned 2D box of single-precision bounds; empty when default-constructed.

#include <Quillon/SbVec2f.h>
#include <Quillon/detail/SbBoxT.h>

class SbBox2f : public quillon::detail::SbBoxT<SbVec2f, SbVec2f, SbBox2f>
{
public:
  using SbBoxT::SbBoxT;
};
