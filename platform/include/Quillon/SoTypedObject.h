#pragma once
#include <Quillon/SoType.h>

// Root of every class that carries a run-time type.
class SoTypedObject
{
public:
  virtual ~SoTypedObject() = default;

  static SoType getClassTypeId() { return s_typedObjectType; }
  virtual SoType getTypeId() const = 0;

  bool isOfType(SoType type) const { return getTypeId().isDerivedFrom(type); }
  template <typename T>
  bool isOfType() const
  {
    return isOfType(T::getClassTypeId());
  }

  static void initClass();
  static void exitClass();

  // Called by constructors of registered classes: reports an object built before SoDB::init()
  // or whose class type was not registered.
  static void checkDatabase(const char* className, SoTypedObject* object, SoType thisType, SoType& classType);

private:
  // Named apart from the s_classTypeId statics of derived classes, which lookup would otherwise find here.
  static SoType s_typedObjectType;
};
