#pragma once
#include <Quillon/SoDebugError.h>
#include <Quillon/actions/SoAction.h>

// Declaration macros of action classes.
#define SO_ACTION_HEADER(className)                                                                                    \
public:                                                                                                                \
  static SoType getClassTypeId() { return classTypeId; }                                                               \
  SoType getTypeId() const override { return classTypeId; }                                                            \
  static void addMethod(SoType nodeType, SoActionMethod* method) { methods->addMethod(nodeType, method); }             \
  static void enableElement(SoType elementType, int stackIndex)                                                        \
  {                                                                                                                    \
    if (elementType.isBad())                                                                                           \
    {                                                                                                                  \
      SoDebugError::post("SO_ENABLE_ELEMENT",                                                                          \
                         "Can't enable element for " #className " until the element initClass function has been called"); \
      return;                                                                                                          \
    }                                                                                                                  \
    enabledElements->enable(elementType, stackIndex);                                                                  \
  }                                                                                                                    \
  const SoEnabledElementsList& getEnabledElements() const override { return *enabledElements; }                        \
                                                                                                                       \
protected:                                                                                                             \
  SoActionMethodList* getActionMethods() const override { return methods; }                                            \
  static SoType classTypeId;                                                                                           \
  static SoEnabledElementsList* enabledElements;                                                                       \
  static SoActionMethodList* methods;                                                                                  \
                                                                                                                       \
private:

#define SO_ACTION_SOURCE(className)                                                                                    \
  SoType className::classTypeId;                                                                                       \
  SoEnabledElementsList* className::enabledElements = nullptr;                                                         \
  SoActionMethodList* className::methods = nullptr;

#define SO_ACTION_INIT_CLASS(className, parentClass)                                                                   \
  do                                                                                                                   \
  {                                                                                                                    \
    if (parentClass::getClassTypeId().isBad())                                                                         \
      parentClass::initClass();                                                                                        \
    enabledElements = new SoEnabledElementsList(parentClass::enabledElements);                                         \
    methods = new SoActionMethodList(parentClass::methods);                                                            \
    classTypeId = SoType::createType(parentClass::getClassTypeId(), #className);                                       \
  } while (0)

#define SO_ACTION_EXIT_CLASS(className)                                                                                \
  do                                                                                                                   \
  {                                                                                                                    \
    SoType::removeType(classTypeId.getName());                                                                         \
    classTypeId = SoType::badType();                                                                                   \
    delete enabledElements;                                                                                            \
    enabledElements = nullptr;                                                                                         \
    delete methods;                                                                                                    \
    methods = nullptr;                                                                                                 \
  } while (0)

#define SO_ACTION_CONSTRUCTOR(className)                                                                               \
  do                                                                                                                   \
  {                                                                                                                    \
    if (classTypeId.isBad())                                                                                           \
    {                                                                                                                  \
      SoDebugError::post("SO_ACTION_CONSTRUCTOR", "Can't construct an action of type " #className                    \
                                                  " until initClass() has been called. Check SoDB::init() has been called."); \
      className::initClass();                                                                                          \
    }                                                                                                                  \
    SoTypedObject::checkDatabase(#className, this, className::getClassTypeId(), classTypeId);                          \
  } while (0)

#define SO_ACTION_ADD_METHOD(nodeClass, method) addMethod(nodeClass::getClassTypeId(), method)
