#pragma once
// Three signed 16-bit components (x, y, z); all components start at zero.

#include <Quillon/detail/SbVecT.h>

class SbVec3s : public quillon::detail::SbVecT<short, 3, SbVec3s>
{
public:
  using SbVecT::SbVecT;
};
