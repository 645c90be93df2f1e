#include <CelluraExtractorP/utils/MxCollinear.h>

#include <Quillon/SbMathHelper.h>

bool areCollinear(const MbVec3d& v1, const MbVec3d& v2, double tol)
{
  return SbMathHelper::isCoinc(v1[0] * v2[1], v1[1] * v2[0], tol) &&
         SbMathHelper::isCoinc(v1[0] * v2[2], v1[2] * v2[0], tol) &&
         SbMathHelper::isCoinc(v1[1] * v2[2], v1[2] * v2[1], tol);
}
