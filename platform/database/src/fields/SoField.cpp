#include <Quillon/SoInput.h>
#include <Quillon/SoOutput.h>
#include <Quillon/SoReadError.h>
#include <Quillon/fields/SoField.h>
#include <Quillon/fields/SoFieldContainer.h>
#include <Quillon/fields/SoMField.h>
#include <Quillon/fields/SoSField.h>
#include <Quillon/sensors/SoDataSensor.h>

#include <cstring>

SoType SoField::s_classTypeId;
SoType SoSField::s_classTypeId;
SoType SoMField::s_classTypeId;

namespace quillon
{
SoType registerFieldType(SoType parent, const char* name, SoType::instantiationMethod factory)
{
  return SoType::createType(parent, name, factory);
}
} // namespace quillon

void SoField::initClass()
{
  if (s_classTypeId.isBad())
    s_classTypeId = SoType::createType(SoTypedObject::getClassTypeId(), "Field");
}

void SoField::exitClass()
{
  SoType::removeType("Field");
  s_classTypeId = SoType::badType();
}

void SoSField::initClass()
{
  if (s_classTypeId.isBad())
    s_classTypeId = SoType::createType(SoField::getClassTypeId(), "SField");
}

void SoSField::exitClass()
{
  SoType::removeType("SField");
  s_classTypeId = SoType::badType();
}

void SoMField::initClass()
{
  if (s_classTypeId.isBad())
    s_classTypeId = SoType::createType(SoField::getClassTypeId(), "MField");
}

void SoMField::exitClass()
{
  SoType::removeType("MField");
  s_classTypeId = SoType::badType();
}

SoField::SoField() = default;

SoField::~SoField()
{
  disconnect();
  // Sensors watching this field detach; fields connected from it lose their source.
  const SoAuditorList auditors = m_auditors;
  for (int i = 0; i < auditors.getLength(); ++i)
  {
    if (auditors[i].type == SoNotRec::SENSOR)
      static_cast<SoDataSensor*>(auditors[i].auditor)->dyingReference();
    else if (auditors[i].type == SoNotRec::FIELD)
      static_cast<SoField*>(auditors[i].auditor)->m_source = nullptr;
  }
}

void SoField::setIgnored(SbBool ignore)
{
  m_ignored = ignore != 0;
  valueChanged(FALSE);
}

void SoField::valueChanged(SbBool resetDefault)
{
  if (resetDefault)
    m_default = false;
  startNotify();
}

void SoField::startNotify()
{
  SoNotList list;
  notify(&list);
}

void SoField::notify(SoNotList* list)
{
  if (m_source && list->getLastField() == m_source)
    evaluateConnection();
  // A node field may hold an ancestor of its own container: stop at the cycle.
  if (!m_notifyEnabled || m_inNotify)
    return;
  m_inNotify = true;
  list->append(this);
  m_auditors.notify(list);
  if (m_container && m_container->isNotifyEnabled())
  {
    SoNotList copy(*list);
    copy.append(m_container, SoNotRec::CONTAINER);
    m_container->notify(&copy);
  }
  m_inNotify = false;
}

void SoField::evaluateConnection()
{
  if (m_source && !m_copying)
  {
    m_copying = true;
    SbBool wasEnabled = enableNotify(FALSE);
    copyFrom(*m_source);
    enableNotify(wasEnabled);
    m_copying = false;
  }
}

SbBool SoField::connectFrom(SoField* source)
{
  if (!source || source == this)
    return FALSE;
  disconnect();
  m_source = source;
  source->addAuditor(this, SoNotRec::FIELD);
  evaluateConnection();
  valueChanged();
  return TRUE;
}

void SoField::disconnect()
{
  if (m_source)
  {
    m_source->removeAuditor(this, SoNotRec::FIELD);
    m_source = nullptr;
  }
}

SbBool SoField::set(const char* valueString)
{
  SoInput in;
  in.setBuffer(valueString, std::strlen(valueString));
  if (!readValue(&in))
    return FALSE;
  valueChanged();
  return TRUE;
}

void SoField::get(SbString& valueString)
{
  SoOutput out;
  writeValue(&out);
  valueString = out.getString();
}

SbBool SoField::read(SoInput* in, const SbName& name)
{
  (void)name;
  char c;
  if (in->read(c))
  {
    if (c == '~')
    {
      m_ignored = true;
      valueChanged();
      return TRUE;
    }
    in->putBack(c);
  }
  if (!readValue(in))
    return FALSE;
  // A trailing "~" marks the value as ignored.
  if (in->read(c))
  {
    if (c == '~')
      m_ignored = true;
    else
      in->putBack(c);
  }
  valueChanged();
  return TRUE;
}

void SoField::write(SoOutput* out, const SbName& name) const
{
  out->indent();
  out->write(name.getString());
  out->write(' ');
  if (!m_default || !m_ignored)
    writeValue(out);
  if (m_ignored)
    out->write(" ~");
  out->write('\n');
}

// Multiple-value fields.

void SoMField::setNum(int num)
{
  if (num < 0)
    num = 0;
  if (num != m_num)
  {
    allocValues(num);
    valueChanged();
  }
}

SbBool SoMField::set1(int index, const char* valueString)
{
  SoInput in;
  in.setBuffer(valueString, std::strlen(valueString));
  if (index < 0 || !read1Value(&in, index))
    return FALSE;
  valueChanged();
  return TRUE;
}

void SoMField::get1(int index, SbString& valueString)
{
  SoOutput out;
  if (index >= 0 && index < m_num)
    write1Value(&out, index);
  valueString = out.getString();
}

SbBool SoMField::readValue(SoInput* in)
{
  char c;
  if (!in->read(c))
    return FALSE;
  if (c != '[')
  {
    in->putBack(c);
    allocValues(0);
    if (!read1Value(in, 0))
      return FALSE;
    allocValues(1);
    return TRUE;
  }
  int count = 0;
  allocValues(0);
  while (true)
  {
    if (!in->read(c))
      return FALSE; // truncated list
    if (c == ']')
      break;
    in->putBack(c);
    if (!read1Value(in, count))
      return FALSE;
    ++count;
    if (!in->read(c))
      return FALSE;
    if (c == ']')
      break;
    if (c != ',')
      return FALSE;
  }
  allocValues(count);
  return TRUE;
}

void SoMField::writeValue(SoOutput* out) const
{
  if (m_num == 1)
  {
    write1Value(out, 0);
    return;
  }
  out->write("[ ");
  for (int i = 0; i < m_num; ++i)
  {
    if (i)
    {
      out->write(',');
      if (i % 8 == 0)
      {
        out->write('\n');
        out->indent();
        out->write("  ");
      }
      else
        out->write(' ');
    }
    write1Value(out, i);
  }
  out->write(" ]");
}
