#pragma once
#include <Quillon/fields/SoField.h>

// Multiple-value field: values read and written as "[ v, v, ... ]" (one value may go without brackets).
class SoMField : public SoField
{
public:
  static SoType getClassTypeId() { return s_classTypeId; }
  static void initClass();
  static void exitClass();

  int getNum() const { return m_num; }
  void setNum(int num);
  virtual void deleteValues(int start, int num = -1) = 0;
  virtual void insertSpace(int start, int num) = 0;
  SbBool set1(int index, const char* valueString);
  void get1(int index, SbString& valueString);

  SbBool readValue(SoInput* in) override;
  void writeValue(SoOutput* out) const override;

protected:
  SoMField() = default;
  // Resizes the storage to `num` values, keeping the first ones.
  virtual void allocValues(int num) = 0;
  virtual SbBool read1Value(SoInput* in, int index) = 0;
  virtual void write1Value(SoOutput* out, int index) const = 0;
  // Number of values per line when written.
  virtual int getNumValuesPerLine() const { return 1; }

  int m_num = 0;

private:
  static SoType s_classTypeId;
};
