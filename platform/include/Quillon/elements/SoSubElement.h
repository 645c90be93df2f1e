#pragma once
#include <Quillon/SoDebugError.h>
#include <Quillon/elements/SoElement.h>

// Declaration macros of element classes.
#define SO_ELEMENT_ABSTRACT_HEADER(className)                                                                          \
public:                                                                                                                \
  static SoType getClassTypeId() { return classTypeId; }                                                               \
  static int getClassStackIndex() { return classStackIndex; }                                                          \
                                                                                                                       \
protected:                                                                                                             \
  static SoType classTypeId;                                                                                           \
  static int classStackIndex;                                                                                          \
                                                                                                                       \
private:

#define SO_ELEMENT_HEADER(className)                                                                                   \
  SO_ELEMENT_ABSTRACT_HEADER(className)                                                                                \
public:                                                                                                                \
  static void* createInstance() { return new className; }                                                              \
                                                                                                                       \
private:

#define SO_ELEMENT_SOURCE(className)                                                                                   \
  SoType className::classTypeId;                                                                                       \
  int className::classStackIndex = -1;
#define SO_ELEMENT_ABSTRACT_SOURCE(className) SO_ELEMENT_SOURCE(className)

// A concrete element takes its parent's stack when the parent has one, else a new stack.
#define SO_ELEMENT_INIT_CLASS(className, parentClass)                                                                  \
  do                                                                                                                   \
  {                                                                                                                    \
    if (parentClass::getClassTypeId().isBad())                                                                         \
    {                                                                                                                  \
      SoDebugError::post(#className "::initClass", #className " initialized before parent class " #parentClass "\n"); \
      parentClass::initClass();                                                                                        \
    }                                                                                                                  \
    classTypeId = SoType::createType(parentClass::getClassTypeId(), #className, &className::createInstance);           \
    classStackIndex = parentClass::getClassStackIndex() >= 0 ? parentClass::getClassStackIndex()                       \
                                                             : SoElement::createStackIndex(classTypeId);               \
  } while (0)

#define SO_ELEMENT_INIT_ABSTRACT_CLASS(className, parentClass)                                                         \
  do                                                                                                                   \
  {                                                                                                                    \
    if (parentClass::getClassTypeId().isBad())                                                                         \
      parentClass::initClass();                                                                                        \
    classTypeId = SoType::createType(parentClass::getClassTypeId(), #className);                                       \
    classStackIndex = -1;                                                                                              \
  } while (0)

#define SO_ELEMENT_EXIT_CLASS(className)                                                                               \
  do                                                                                                                   \
  {                                                                                                                    \
    SoType::removeType(classTypeId.getName());                                                                         \
    classTypeId = SoType::badType();                                                                                   \
  } while (0)

// Constructor part: repairs a missing initClass() with a diagnostic.
#define SO_ELEMENT_CONSTRUCTOR(className)                                                                              \
  do                                                                                                                   \
  {                                                                                                                    \
    if (classTypeId.isBad())                                                                                           \
    {                                                                                                                  \
      SoDebugError::post("Element Constructor",                                                                        \
                         "Can't construct an element of type " #className " until initClass() has been called");     \
      className::initClass();                                                                                          \
    }                                                                                                                  \
    setTypeId(classTypeId);                                                                                            \
    setStackIndex(classStackIndex);                                                                                    \
  } while (0)
