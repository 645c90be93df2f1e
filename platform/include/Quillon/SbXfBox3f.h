#pragma once
// 3D box in its own local space with a transform to the enclosing space (single precision).

#include <Quillon/SbBox3f.h>
#include <Quillon/SbMatrix.h>
#include <Quillon/detail/SbXfBox3T.h>

class SbXfBox3f : public quillon::detail::SbXfBox3T<SbBox3f, SbMatrix, SbXfBox3f>
{
public:
  using SbXfBox3T::SbXfBox3T;
};
