#pragma once
#include <Quillon/fields/SoSubField.h>

class SoPath;

// Field holding a path (or NULL), written as "Path { <head node> <numIndices> <indices> }".
class SoSFPath : public SoSField
{
public:
  SoSFPath() = default;
  ~SoSFPath() override;
  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void* createInstance() { return new SoSFPath; }
  static void initClass();
  static void exitClass();

  SoPath* getValue() const { return m_value; }
  void setValue(SoPath* path);
  SoSFPath& operator=(SoPath* path)
  {
    setValue(path);
    return *this;
  }
  SbBool isSame(const SoField& other) const override;
  void copyFrom(const SoField& other) override;
  SbBool readValue(SoInput* in) override;
  void writeValue(SoOutput* out) const override;

private:
  static SoType s_classTypeId;
  SoPath* m_value = nullptr;
};
