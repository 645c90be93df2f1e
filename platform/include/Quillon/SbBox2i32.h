#pragma once
// Axis-aligned 2D box of signed 32-bit bounds (inclusive); empty when default-constructed.

#include <Quillon/SbVec2f.h>
#include <Quillon/SbVec2i32.h>
#include <Quillon/detail/SbBoxT.h>

class SbBox2i32 : public quillon::detail::SbBoxT<SbVec2i32, SbVec2f, SbBox2i32>
{
public:
  using SbBoxT::SbBoxT;
};
