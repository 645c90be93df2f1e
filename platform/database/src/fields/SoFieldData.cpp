#include <Quillon/SoInput.h>
#include <Quillon/SoOutput.h>
#include <Quillon/SoReadError.h>
#include <Quillon/fields/SoField.h>
#include <Quillon/fields/SoFieldContainer.h>
#include <Quillon/fields/SoFieldData.h>

SoFieldData::SoFieldData(const SoFieldData* parent)
{
  if (parent)
    *this = *parent;
}

void SoFieldData::addField(SoFieldContainer* container, const char* fieldName, const SoField* field)
{
  const std::ptrdiff_t offset = reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(container);
  SbName name(fieldName);
  for (Entry& e : m_fields)
    if (e.name == name)
    {
      e.offset = offset; // a subclass may redeclare a field of its parent
      return;
    }
  m_fields.push_back({name, offset});
}

SoField* SoFieldData::getField(const SoFieldContainer* container, int index) const
{
  if (index < 0 || index >= getNumFields())
    return nullptr;
  const char* base = reinterpret_cast<const char*>(container);
  return reinterpret_cast<SoField*>(const_cast<char*>(base + m_fields[static_cast<size_t>(index)].offset));
}

int SoFieldData::getIndex(const SoFieldContainer* container, const SoField* field) const
{
  const std::ptrdiff_t offset = reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(container);
  for (size_t i = 0; i < m_fields.size(); ++i)
    if (m_fields[i].offset == offset)
      return static_cast<int>(i);
  return -1;
}

int SoFieldData::getIndex(const SbName& name) const
{
  for (size_t i = 0; i < m_fields.size(); ++i)
    if (m_fields[i].name == name)
      return static_cast<int>(i);
  return -1;
}

void SoFieldData::addEnumValue(const char* typeName, const char* valueName, int value)
{
  SbName type(typeName);
  EnumTable* table = nullptr;
  for (EnumTable& t : m_enums)
    if (t.typeName == type)
      table = &t;
  if (!table)
  {
    m_enums.push_back({type, {}, {}});
    table = &m_enums.back();
  }
  SbName name(valueName);
  for (size_t i = 0; i < table->names.size(); ++i)
    if (table->names[i] == name)
    {
      table->values[i] = value;
      return;
    }
  table->values.push_back(value);
  table->names.push_back(name);
}

void SoFieldData::getEnumData(const char* typeName, int& num, const int*& values, const SbName*& names) const
{
  SbName type(typeName);
  for (const EnumTable& t : m_enums)
    if (t.typeName == type)
    {
      num = static_cast<int>(t.values.size());
      values = t.values.data();
      names = t.names.data();
      return;
    }
  num = 0;
  values = nullptr;
  names = nullptr;
}

SbBool SoFieldData::read(SoInput* in, SoFieldContainer* container, SbBool errorOnUnknownField,
                         SbName& unknownName) const
{
  unknownName = SbName();
  while (true)
  {
    char c;
    if (!in->read(c))
      return TRUE; // the caller reports the missing brace
    in->putBack(c);
    if (!SbName::isIdentStartChar(c))
      return TRUE;
    SbName name;
    in->read(name, TRUE);
    const int index = getIndex(name);
    if (index < 0)
    {
      if (errorOnUnknownField)
      {
        SoReadError::post(in, "Unknown field \"%s\"", name.getString());
        return FALSE;
      }
      unknownName = name;
      return TRUE;
    }
    SoField* field = getField(container, index);
    if (!field->read(in, name))
    {
      SoReadError::post(in, "Couldn't read value for field \"%s\"", name.getString());
      return FALSE;
    }
  }
}

void SoFieldData::write(SoOutput* out, const SoFieldContainer* container, SbBool all) const
{
  for (int i = 0; i < getNumFields(); ++i)
  {
    const SoField* field = getField(container, i);
    if (field->getFieldType() == SoField::PRIVATE_FIELD || field->getFieldType() == SoField::HIDDEN_FIELD)
      continue;
    if (all || !field->isDefault() || field->isIgnored())
      field->write(out, getFieldName(i));
  }
}

void SoFieldData::overlay(SoFieldContainer* to, const SoFieldContainer* from, SbBool copyConnections) const
{
  (void)copyConnections;
  for (int i = 0; i < getNumFields(); ++i)
  {
    SoField* dst = getField(to, i);
    const SoField* src = getField(from, i);
    dst->copyFrom(*src);
    dst->setDefault(src->isDefault());
  }
}

SbBool SoFieldData::isSame(const SoFieldContainer* c1, const SoFieldContainer* c2) const
{
  for (int i = 0; i < getNumFields(); ++i)
    if (!getField(c1, i)->isSame(*getField(c2, i)))
      return FALSE;
  return TRUE;
}
