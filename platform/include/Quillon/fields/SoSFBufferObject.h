#pragma once
#include <Quillon/SoBufferObject.h>
#include <Quillon/fields/SoSFReference.h>

template <>
void SoFieldReference<SoBufferObject>::attach(SoField* field, SoBufferObject* buffer);
template <>
void SoFieldReference<SoBufferObject>::detach(SoField* field, SoBufferObject* buffer);

// Field holding a reference to a buffer object (not written to scene files).
class SoSFBufferObject : public SoSFReferenceT<SoBufferObject, SoSFBufferObject>
{
public:
  using SoSFReferenceT::operator=;
  static void initClass() { initClassNamed("SFBufferObject"); }

  SbBool readValue(SoInput* in) override;
  void writeValue(SoOutput* out) const override;
};
