#include <Quillon/SoDB.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoInput.h>
#include <Quillon/SoOutput.h>
#include <Quillon/fields/SoField.h>
#include <Quillon/fields/SoFieldContainer.h>

#include <cstring>

SoType SoFieldContainer::s_classTypeId;
void SoTypedObject::checkDatabase(const char* className, SoTypedObject* object, SoType thisType, SoType& classType)
{
  (void)object;
  if (!SoDB::isInitialized())
    SoDebugError::postOnce(className, "An instance of %s was created before SoDB::init() was called", className);
  if (classType.isBad())
    classType = thisType;
}

void SoFieldContainer::initClass()
{
  if (s_classTypeId.isBad())
    s_classTypeId = SoType::createType(SoBase::getClassTypeId(), "FieldContainer");
}

void SoFieldContainer::exitClass()
{
  SoType::removeType("FieldContainer");
  s_classTypeId = SoType::badType();
}

void SoFieldContainer::setToDefaults()
{
  const SoFieldData* data = getFieldData();
  if (!data)
    return;
  SoFieldContainer* fresh = static_cast<SoFieldContainer*>(getTypeId().createInstance());
  if (!fresh)
    return;
  fresh->ref();
  data->overlay(this, fresh, FALSE);
  fresh->unref();
}

SbBool SoFieldContainer::hasDefaultValues() const
{
  const SoFieldData* data = getFieldData();
  if (!data)
    return TRUE;
  for (int i = 0; i < data->getNumFields(); ++i)
    if (!data->getField(this, i)->isDefault())
      return FALSE;
  return TRUE;
}

SbBool SoFieldContainer::fieldsAreEqual(const SoFieldContainer* other) const
{
  const SoFieldData* data = getFieldData();
  if (!other || other->getFieldData() != data)
    return FALSE;
  return !data || data->isSame(this, other);
}

void SoFieldContainer::copyFieldValues(const SoFieldContainer* other, SbBool copyConnections)
{
  const SoFieldData* data = getFieldData();
  if (data && other && other->getFieldData() == data)
    data->overlay(this, other, copyConnections);
}

SbBool SoFieldContainer::set(const char* fieldDataString)
{
  const SoFieldData* data = getFieldData();
  if (!data)
    return FALSE;
  SoInput in;
  in.setBuffer(fieldDataString, std::strlen(fieldDataString));
  SbName unknown;
  if (!data->read(&in, this, TRUE, unknown))
    return FALSE;
  char c;
  return !in.read(c); // anything left is not a field
}

void SoFieldContainer::get(SbString& fieldDataString)
{
  SoOutput out;
  if (const SoFieldData* data = getFieldData())
    data->write(&out, this);
  fieldDataString = out.getString();
}

int SoFieldContainer::getFields(SoFieldList& list) const
{
  const SoFieldData* data = getFieldData();
  if (!data)
    return 0;
  for (int i = 0; i < data->getNumFields(); ++i)
    list.append(data->getField(this, i));
  return data->getNumFields();
}

SoField* SoFieldContainer::getField(const SbName& fieldName) const
{
  const SoFieldData* data = getFieldData();
  if (!data)
    return nullptr;
  return data->getField(this, data->getIndex(fieldName));
}

SbBool SoFieldContainer::getFieldName(const SoField* field, SbName& fieldName) const
{
  const SoFieldData* data = getFieldData();
  if (!data)
    return FALSE;
  const int index = data->getIndex(this, field);
  if (index < 0)
    return FALSE;
  fieldName = data->getFieldName(index);
  return TRUE;
}

void SoFieldContainer::notify(SoNotList* list)
{
  if (m_notifyEnabled)
    SoBase::notify(list);
}

void SoFieldContainer::connectFromAllCommonFields(SoFieldContainer* from)
{
  const SoFieldData* data = getFieldData();
  if (!data || !from)
    return;
  for (int i = 0; i < data->getNumFields(); ++i)
  {
    SoField* dst = data->getField(this, i);
    SoField* src = from->getField(data->getFieldName(i));
    if (src && src->getTypeId() == dst->getTypeId())
      dst->connectFrom(src);
  }
}

SbBool SoFieldContainer::readInstance(SoInput* in, unsigned short flags)
{
  (void)flags;
  const SoFieldData* data = getFieldData();
  if (!data)
    return TRUE;
  SbName unknown;
  return data->read(in, this, TRUE, unknown);
}
