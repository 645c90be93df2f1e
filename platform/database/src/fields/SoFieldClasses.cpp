#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSFInt32.h>
#include <Quillon/fields/SoSFUInt32.h>
#include <Quillon/fields/SoSFShort.h>
#include <Quillon/fields/SoSFUShort.h>
#include <Quillon/fields/SoSFFloat.h>
#include <Quillon/fields/SoSFDouble.h>
#include <Quillon/fields/SoSFString.h>
#include <Quillon/fields/SoSFName.h>
#include <Quillon/fields/SoSFVec2f.h>
#include <Quillon/fields/SoSFVec2d.h>
#include <Quillon/fields/SoSFVec2i32.h>
#include <Quillon/fields/SoSFVec2s.h>
#include <Quillon/fields/SoSFVec3f.h>
#include <Quillon/fields/SoSFVec3d.h>
#include <Quillon/fields/SoSFVec3i32.h>
#include <Quillon/fields/SoSFVec4f.h>
#include <Quillon/fields/SoSFColor.h>
#include <Quillon/fields/SoSFRotation.h>
#include <Quillon/fields/SoSFMatrix.h>
#include <Quillon/fields/SoSFPlane.h>
#include <Quillon/fields/SoSFBox3f.h>
#include <Quillon/fields/SoSFBox3i32.h>
#include <Quillon/fields/SoMFInt32.h>
#include <Quillon/fields/SoMFUInt32.h>
#include <Quillon/fields/SoMFShort.h>
#include <Quillon/fields/SoMFUShort.h>
#include <Quillon/fields/SoMFFloat.h>
#include <Quillon/fields/SoMFDouble.h>
#include <Quillon/fields/SoMFString.h>
#include <Quillon/fields/SoMFName.h>
#include <Quillon/fields/SoMFVec2f.h>
#include <Quillon/fields/SoMFVec2i32.h>
#include <Quillon/fields/SoMFVec3f.h>
#include <Quillon/fields/SoMFVec3d.h>
#include <Quillon/fields/SoMFVec3i32.h>
#include <Quillon/fields/SoMFVec4f.h>
#include <Quillon/fields/SoMFColor.h>
#include <Quillon/fields/SoMFRotation.h>
#include <Quillon/fields/SoMFPlane.h>
#include <Quillon/fields/SoSFFilePathString.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFBufferObject.h>
#include <Quillon/fields/SoSFImage.h>
#include <Quillon/fields/SoSFImage3.h>
#include <Quillon/fields/SoSFNode.h>
#include <Quillon/fields/SoSFPath.h>

void SoField::initClasses()
{
  SoField::initClass();
  SoSField::initClass();
  SoMField::initClass();
  SoSFBool::initClass();
  SoSFInt32::initClass();
  SoSFUInt32::initClass();
  SoSFShort::initClass();
  SoSFUShort::initClass();
  SoSFFloat::initClass();
  SoSFDouble::initClass();
  SoSFString::initClass();
  SoSFName::initClass();
  SoSFVec2f::initClass();
  SoSFVec2d::initClass();
  SoSFVec2i32::initClass();
  SoSFVec2s::initClass();
  SoSFVec3f::initClass();
  SoSFVec3d::initClass();
  SoSFVec3i32::initClass();
  SoSFVec4f::initClass();
  SoSFColor::initClass();
  SoSFRotation::initClass();
  SoSFMatrix::initClass();
  SoSFPlane::initClass();
  SoSFBox3f::initClass();
  SoSFBox3i32::initClass();
  SoMFInt32::initClass();
  SoMFUInt32::initClass();
  SoMFShort::initClass();
  SoMFUShort::initClass();
  SoMFFloat::initClass();
  SoMFDouble::initClass();
  SoMFString::initClass();
  SoMFName::initClass();
  SoMFVec2f::initClass();
  SoMFVec2i32::initClass();
  SoMFVec3f::initClass();
  SoMFVec3d::initClass();
  SoMFVec3i32::initClass();
  SoMFVec4f::initClass();
  SoMFColor::initClass();
  SoMFRotation::initClass();
  SoMFPlane::initClass();
  SoSFFilePathString::initClass();
  SoSFEnum::initClass();
  SoSFBitMask::initClass();
  SoSFNode::initClass();
  SoMFNode::initClass();
  SoSFFieldContainer::initClass();
  SoSFImage::initClass();
  SoSFImage3::initClass();
  SoSFBufferObject::initClass();
  SoSFPath::initClass();
}
