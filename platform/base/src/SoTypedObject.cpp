#include <Quillon/SoTypedObject.h>

// checkDatabase() lives with the scene kernel, which knows whether the database is initialised.

SoType SoTypedObject::s_typedObjectType;

void SoTypedObject::initClass()
{
  if (s_typedObjectType.isBad())
    s_typedObjectType = SoType::createType(SoType::badType(), "TypedObject");
}

void SoTypedObject::exitClass()
{
  SoType::removeType("TypedObject");
  s_typedObjectType = SoType::badType();
}
