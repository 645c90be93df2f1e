#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFFilePathString.h>

SoType SoSFBitMask::s_classTypeId;

SbBool SoSFEnum::setValue(const SbName& name)
{
  int value;
  if (!findEnumValue(name, value))
    return FALSE;
  SoSFieldT::setValue(value);
  return TRUE;
}

void SoSFEnum::setEnums(int num, const int* values, const SbName* names)
{
  m_enumValues.assign(values, values + num);
  m_enumNames.assign(names, names + num);
}

int SoSFEnum::getEnum(int index, SbName& name) const
{
  if (index < 0 || index >= getNumEnums())
    return -1;
  name = m_enumNames[static_cast<size_t>(index)];
  return m_enumValues[static_cast<size_t>(index)];
}

SbBool SoSFEnum::findEnumValue(const SbName& name, int& value) const
{
  for (size_t i = 0; i < m_enumNames.size(); ++i)
    if (m_enumNames[i] == name)
    {
      value = m_enumValues[i];
      return TRUE;
    }
  return FALSE;
}

SbBool SoSFEnum::findEnumName(int value, const char*& name) const
{
  for (size_t i = 0; i < m_enumValues.size(); ++i)
    if (m_enumValues[i] == value)
    {
      name = m_enumNames[i].getString();
      return TRUE;
    }
  return FALSE;
}

SbBool SoSFEnum::readValue(SoInput* in)
{
  SbName name;
  if (in->read(name, TRUE))
  {
    int value;
    if (!findEnumValue(name, value))
      return FALSE;
    m_value = value;
    return TRUE;
  }
  int value;
  if (!in->read(value))
    return FALSE;
  m_value = value;
  return TRUE;
}

void SoSFEnum::writeValue(SoOutput* out) const
{
  const char* name;
  if (findEnumName(m_value, name))
    out->write(name);
  else
    out->write(m_value);
}

void SoSFBitMask::initClass()
{
  if (s_classTypeId.isBad())
    s_classTypeId = quillon::registerFieldType(SoSFEnum::getClassTypeId(), "SFBitMask", &createInstance);
}

void SoSFBitMask::exitClass()
{
  SoType::removeType("SFBitMask");
  s_classTypeId = SoType::badType();
}

SbBool SoSFBitMask::readValue(SoInput* in)
{
  char c;
  if (!in->read(c))
    return FALSE;
  if (c != '(')
  {
    in->putBack(c);
    return SoSFEnum::readValue(in);
  }
  int mask = 0;
  while (true)
  {
    SbName name;
    int bit;
    if (!in->read(name, TRUE) || !findEnumValue(name, bit))
      return FALSE;
    mask |= bit;
    if (!in->read(c))
      return FALSE;
    if (c == ')')
      break;
    if (c != '|')
      return FALSE;
  }
  m_value = mask;
  return TRUE;
}

void SoSFBitMask::writeValue(SoOutput* out) const
{
  const char* name;
  if (findEnumName(m_value, name))
  {
    out->write(name);
    return;
  }
  // Several bits: every named single bit present, in table order.
  SbString text;
  int rest = m_value;
  for (int i = 0; i < getNumEnums(); ++i)
  {
    SbName enumName;
    int bit = getEnum(i, enumName);
    if (bit != 0 && (rest & bit) == bit)
    {
      text += text.isEmpty() ? "( " : " | ";
      text += enumName.getString();
      rest &= ~bit;
    }
  }
  if (text.isEmpty() || rest != 0)
  {
    out->write(m_value);
    return;
  }
  out->write(text);
  out->write(" )");
}

SbString SoSFFilePathString::cleanupValue(const SbString& path)
{
  std::string text = path.toStdString();
  for (char& c : text)
    if (c == '\\')
      c = '/';
  std::string cleaned;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '/' && !cleaned.empty() && cleaned.back() == '/'))
      cleaned += text[i];
  return SbString(cleaned);
}
