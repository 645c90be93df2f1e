#pragma once
// Four signed 16-bit components; all components start at zero.

#include <Quillon/detail/SbVecT.h>

class SbVec4s : public quillon::detail::SbVecT<short, 4, SbVec4s>
{
public:
  using SbVecT::SbVecT;
};
