#include <Quillon/SoTypedObject.h>

// checkDatabase() lives with the scene kernel, which knows whether the database is initialised.

SoType SoTypedObject::s_classTypeId;

void SoTypedObject::initClass()
{
  if (s_classTypeId.isBad())
    s_classTypeId = SoType::createType(SoType::badType(), "TypedObject");
}

void SoTypedObject::exitClass()
{
  SoType::removeType("TypedObject");
  s_classTypeId = SoType::badType();
}
