#pragma once
#include <Quillon/SbName.h>
#include <Quillon/fields/SoSubField.h>
#include <vector>

// Enumerated value: written by name, read by name or number.
class SoSFEnum : public SoSFieldT<int, SoSFEnum>
{
  QLN_FIELD_BODY(SoSFEnum, SoSFieldT, "SFEnum")
  using SoSFieldT::setValue;
  // Sets the value by the name of one of its enum values; false (and no change) when unknown.
  SbBool setValue(const SbName& name);
  void setEnums(int num, const int* values, const SbName* names);
  int getNumEnums() const { return static_cast<int>(m_enumValues.size()); }
  int getEnum(int index, SbName& name) const;
  SbBool findEnumValue(const SbName& name, int& value) const;
  SbBool findEnumName(int value, const char*& name) const;

  SbBool readValue(SoInput* in) override;
  void writeValue(SoOutput* out) const override;

private:
  std::vector<int> m_enumValues;
  std::vector<SbName> m_enumNames;
};

// Bit mask: written as one name or "( A | B )".
class SoSFBitMask : public SoSFEnum
{
public:
  SoSFBitMask() = default;
  SoSFBitMask& operator=(int value)
  {
    setValue(value);
    return *this;
  }
  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void* createInstance() { return new SoSFBitMask; }
  static void initClass();
  static void exitClass();

  SbBool readValue(SoInput* in) override;
  void writeValue(SoOutput* out) const override;

private:
  static SoType s_classTypeId;
};
