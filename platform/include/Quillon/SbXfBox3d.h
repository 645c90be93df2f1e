#pragma once
// 3D box in its own local space with a transform to the enclosing space (double precision).

#include <Quillon/SbBox3d.h>
#include <Quillon/SbMatrixd.h>
#include <Quillon/detail/SbXfBox3T.h>

class SbXfBox3d : public quillon::detail::SbXfBox3T<SbBox3d, SbMatrixd, SbXfBox3d>
{
public:
  using SbXfBox3T::SbXfBox3T;
};
