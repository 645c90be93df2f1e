#include <CelluraExtractorP/utils/MxTripletIterator.h>

std::unique_ptr<MxTripletIterator> MxTripletIterator::create(MiMeshIjk::StorageLayout l, const MxTriplet& min,
                                                             const MxTriplet& max)
{
  switch (l)
  {
  case MiMeshIjk::LAYOUT_IJK:
    return std::make_unique<MxTripletIjk>(min, max);
  case MiMeshIjk::LAYOUT_IKJ:
    return std::make_unique<MxTripletIkj>(min, max);
  case MiMeshIjk::LAYOUT_JKI:
    return std::make_unique<MxTripletJki>(min, max);
  case MiMeshIjk::LAYOUT_JIK:
    return std::make_unique<MxTripletJik>(min, max);
  case MiMeshIjk::LAYOUT_KIJ:
    return std::make_unique<MxTripletKij>(min, max);
  default:
    return std::make_unique<MxTripletKji>(min, max);
  }
}
