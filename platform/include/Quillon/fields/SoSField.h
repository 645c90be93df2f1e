#pragma once
#include <Quillon/fields/SoField.h>

// Single-value field.
class SoSField : public SoField
{
public:
  static SoType getClassTypeId() { return s_classTypeId; }
  static void initClass();
  static void exitClass();

protected:
  SoSField() = default;

private:
  static SoType s_classTypeId;
};
