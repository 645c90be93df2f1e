#pragma once
// Two signed 16-bit components (x, y); all components start at zero.

#include <Quillon/detail/SbVecT.h>

class SbVec2s : public quillon::detail::SbVecT<short, 2, SbVec2s>
{
public:
  using SbVecT::SbVecT;
};
