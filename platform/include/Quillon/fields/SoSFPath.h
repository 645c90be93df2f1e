#pragma once
#include <Quillon/fields/SoSFReference.h>

class SoPath;

template <>
void SoFieldReference<SoPath>::attach(SoField* field, SoPath* path);
template <>
void SoFieldReference<SoPath>::detach(SoField* field, SoPath* path);

// Field holding a path (or NULL), written as "Path { <head node> <numIndices> <indices> }".
class SoSFPath : public SoSFReferenceT<SoPath, SoSFPath>
{
public:
  using SoSFReferenceT::operator=;
  static void initClass() { initClassNamed("SFPath"); }

  // Paths are the same when they lead through the same nodes, not only when they are one object.
  SbBool isSame(const SoField& other) const override;
  SbBool readValue(SoInput* in) override;
  void writeValue(SoOutput* out) const override;
};
