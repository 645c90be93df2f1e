#pragma once
// Registration helpers of the module's run-time types: one place for the "register under the
// parent, registering the parent first" rule.

#include <Quillon/SoType.h>

namespace jzt
{
// Registers 'name' under 'parent' into 'type' unless it is already registered.
inline void registerType(SoType& type, SoType parent, const char* name, SoType::instantiationMethod create)
{
  if (type.isBad())
    type = SoType::createType(parent, name, create);
}

inline void unregisterType(SoType& type, const char* name)
{
  SoType::removeType(name);
  type = SoType::badType();
}

// Creation function of a type system entry, returning the object as its family's base.
template <class Base, class T>
void* createAs()
{
  return static_cast<void*>(static_cast<Base*>(new T));
}
} // namespace jzt

// The four type functions of a class registered by initClass(); 'Base' is the family's base
// class returned by the creation function, 'Parent' the class registered under.
#define JZT_TYPE_SOURCE(Class, Name, Parent, Base)                                                          \
  namespace                                                                                                 \
  {                                                                                                         \
  SoType s_##Class##Type;                                                                                   \
  }                                                                                                         \
  void Class::initClass() { jzt::registerType(s_##Class##Type, Parent::getClassTypeId(), Name, &jzt::createAs<Base, Class>); } \
  void Class::exitClass() { jzt::unregisterType(s_##Class##Type, Name); }                                  \
  SoType Class::getClassTypeId()                                                                            \
  {                                                                                                         \
    initClass();                                                                                            \
    return s_##Class##Type;                                                                                 \
  }                                                                                                         \
  SoType Class::getTypeId() const { return getClassTypeId(); }
