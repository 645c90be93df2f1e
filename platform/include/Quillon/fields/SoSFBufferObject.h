#pragma once
#include <Quillon/SoBufferObject.h>
#include <Quillon/fields/SoSubField.h>

// Field holding a reference to a buffer object (not written to scene files).
class SoSFBufferObject : public SoSField
{
public:
  SoSFBufferObject() = default;
  ~SoSFBufferObject() override;
  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void* createInstance() { return new SoSFBufferObject; }
  static void initClass();
  static void exitClass();

  SoBufferObject* getValue() const { return m_value; }
  void setValue(SoBufferObject* buffer);
  SoSFBufferObject& operator=(SoBufferObject* buffer)
  {
    setValue(buffer);
    return *this;
  }
  SbBool isSame(const SoField& other) const override;
  void copyFrom(const SoField& other) override;
  SbBool readValue(SoInput* in) override;
  void writeValue(SoOutput* out) const override;

private:
  static SoType s_classTypeId;
  SoBufferObject* m_value = nullptr;
};
