#pragma once
// Axis-aligned 2D box of signed 16-bit bounds (inclusive); empty when default-constructed.

#include <Quillon/SbVec2f.h>
#include <Quillon/SbVec2s.h>
#include <Quillon/detail/SbBoxT.h>

class SbBox2s : public quillon::detail::SbBoxT<SbVec2s, SbVec2f, SbBox2s>
{
public:
  using SbBoxT::SbBoxT;
};
