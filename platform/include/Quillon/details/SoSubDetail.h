#pragma once
#include <Quillon/details/SoDetail.h>

// Declaration macros of detail classes.
#define SO_DETAIL_HEADER(className)                                                                                    \
public:                                                                                                                \
  static SoType getClassTypeId() { return classTypeId; }                                                               \
  SoType getTypeId() const override { return classTypeId; }                                                            \
                                                                                                                       \
private:                                                                                                               \
  static SoType classTypeId;

#define SO_DETAIL_SOURCE(className) SoType className::classTypeId;

#define SO_DETAIL_INIT_CLASS(className, parentClass)                                                                   \
  do                                                                                                                   \
  {                                                                                                                    \
    if (parentClass::getClassTypeId().isBad())                                                                         \
      parentClass::initClass();                                                                                        \
    classTypeId = SoType::createType(parentClass::getClassTypeId(), #className);                                       \
  } while (0)

#define SO_DETAIL_EXIT_CLASS(className)                                                                                \
  do                                                                                                                   \
  {                                                                                                                    \
    SoType::removeType(classTypeId.getName());                                                                         \
    classTypeId = SoType::badType();                                                                                   \
  } while (0)
