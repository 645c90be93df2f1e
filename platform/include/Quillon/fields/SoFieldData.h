#pragma once
#include <Quillon/SbName.h>
#include <cstddef>
#include <vector>

class SoField;
class SoFieldContainer;
class SoInput;
class SoOutput;

// Description of the fields of one container class: names, positions within an instance,
// and the enum value tables. Shared by all instances of the class.
class SoFieldData
{
public:
  SoFieldData() = default;
  SoFieldData(const SoFieldData& other) = default;
  SoFieldData& operator=(const SoFieldData& other) = default;
  explicit SoFieldData(const SoFieldData* parent);

  void addField(SoFieldContainer* container, const char* fieldName, const SoField* field);
  int getNumFields() const { return static_cast<int>(m_fields.size()); }
  const SbName& getFieldName(int index) const { return m_fields[static_cast<size_t>(index)].name; }
  SoField* getField(const SoFieldContainer* container, int index) const;
  int getIndex(const SoFieldContainer* container, const SoField* field) const;
  int getIndex(const SbName& name) const;

  void addEnumValue(const char* typeName, const char* valueName, int value);
  void getEnumData(const char* typeName, int& num, const int*& values, const SbName*& names) const;

  // Reads "name value" pairs until a name that is not a field; that name is put back and
  // `unknownName` set. False after a read error (already posted).
  SbBool read(SoInput* in, SoFieldContainer* container, SbBool errorOnUnknownField, SbName& unknownName) const;
  // Writes the fields that differ from their defaults (or all when `all`).
  void write(SoOutput* out, const SoFieldContainer* container, SbBool all = FALSE) const;
  void overlay(SoFieldContainer* to, const SoFieldContainer* from, SbBool copyConnections) const;
  SbBool isSame(const SoFieldContainer* c1, const SoFieldContainer* c2) const;

private:
  struct Entry
  {
    SbName name;
    std::ptrdiff_t offset;
  };
  struct EnumTable
  {
    SbName typeName;
    std::vector<int> values;
    std::vector<SbName> names;
  };
  std::vector<Entry> m_fields;
  std::vector<EnumTable> m_enums;
};
