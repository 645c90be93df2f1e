#pragma once
#include <Quillon/SbMatrix.h>
#include <Quillon/SbViewVolume.h>
#include <Quillon/SbViewportRegion.h>
#include <Quillon/elements/SoValueElement.h>

// Viewing (world to camera) matrix set by cameras.
class SoViewingMatrixElement : public SoReplacedValueElementT<SbMatrix, SoViewingMatrixElement>
{
  SO_ELEMENT_HEADER(SoViewingMatrixElement)
public:
  SoViewingMatrixElement() { SO_ELEMENT_CONSTRUCTOR(SoViewingMatrixElement); }
  static void initClass();
  static void exitClass();
  static SbMatrix getDefault() { return SbMatrix::identity(); }
};

// Projection matrix set by cameras.
class SoProjectionMatrixElement : public SoReplacedValueElementT<SbMatrix, SoProjectionMatrixElement>
{
  SO_ELEMENT_HEADER(SoProjectionMatrixElement)
public:
  SoProjectionMatrixElement() { SO_ELEMENT_CONSTRUCTOR(SoProjectionMatrixElement); }
  static void initClass();
  static void exitClass();
  static SbMatrix getDefault() { return SbMatrix::identity(); }
};

// View volume of the current camera.
class SoViewVolumeElement : public SoReplacedValueElementT<SbViewVolume, SoViewVolumeElement>
{
  SO_ELEMENT_HEADER(SoViewVolumeElement)
public:
  SoViewVolumeElement() { SO_ELEMENT_CONSTRUCTOR(SoViewVolumeElement); }
  static void initClass();
  static void exitClass();
  static SbViewVolume getDefault();
  // Eye position in the object space of the current model matrix.
  static SbVec3f getEyePosObjectSpace(SoState* state);
};

// Viewport of the action.
class SoViewportRegionElement : public SoReplacedValueElementT<SbViewportRegion, SoViewportRegionElement>
{
  SO_ELEMENT_HEADER(SoViewportRegionElement)
public:
  SoViewportRegionElement() { SO_ELEMENT_CONSTRUCTOR(SoViewportRegionElement); }
  static void initClass();
  static void exitClass();
  static SbViewportRegion getDefault() { return SbViewportRegion(); }
  static void set(SoState* state, const SbViewportRegion& region) { SoReplacedValueElementT::set(state, nullptr, region); }
};
