#pragma once
#include <Quillon/SoDebugError.h>
#include <Quillon/SbThreadMutex.h>
#include <Quillon/fields/SoFieldData.h>

#include <cstring>

namespace quillon
{
// Name under which a class is registered: the class name without its "So" prefix,
// as written in scene files ("Separator" for SoSeparator).
inline const char* typePrintName(const char* className)
{
  return std::strncmp(className, "So", 2) == 0 && className[2] != '\0' ? className + 2 : className;
}
} // namespace quillon

// Class-wide declarations shared by nodes and other field containers.
#define QLN__CONTAINER_HEADER(className)                                                                               \
public:                                                                                                                \
  static SoType getClassTypeId() { return classTypeId; }                                                               \
  SoType getTypeId() const override { return classTypeId; }                                                            \
  static const SoFieldData** getFieldDataPtr() { return const_cast<const SoFieldData**>(&fieldData); }                 \
  const SoFieldData* getFieldData() const override { return fieldData; }                                               \
                                                                                                                       \
protected:                                                                                                             \
  static SbThreadMutex& getClassMutex()                                                                                \
  {                                                                                                                    \
    static SbThreadMutex mutex(true);                                                                                  \
    return mutex;                                                                                                      \
  }                                                                                                                    \
  static SoType classTypeId;                                                                                           \
  static bool firstInstance;                                                                                           \
  static SoFieldData* fieldData;                                                                                       \
  static const SoFieldData** parentFieldData;                                                                          \
                                                                                                                       \
private:

#define QLN__CONTAINER_SOURCE(className)                                                                               \
  SoType className::classTypeId;                                                                                       \
  bool className::firstInstance = true;                                                                                \
  SoFieldData* className::fieldData = nullptr;                                                                         \
  const SoFieldData** className::parentFieldData = nullptr;

#define QLN__CONTAINER_EXIT_CLASS(className)                                                                           \
  do                                                                                                                   \
  {                                                                                                                    \
    SoType::removeType(classTypeId.getName());                                                                         \
    classTypeId = SoType::badType();                                                                                   \
    delete fieldData;                                                                                                  \
    fieldData = nullptr;                                                                                               \
    parentFieldData = nullptr;                                                                                         \
    firstInstance = true;                                                                                              \
  } while (0)

// Constructor part: repairs a missing initClass() with a diagnostic, then sets up the field data.
#define QLN__CONTAINER_CONSTRUCTOR(className, kind, source)                                                            \
  do                                                                                                                   \
  {                                                                                                                    \
    SbThreadMutex& classMutex_ = getClassMutex();                                                                      \
    classMutex_.lock();                                                                                                \
    if (classTypeId.isBad())                                                                                           \
    {                                                                                                                  \
      SoDebugError::post(source, "Can't construct a " kind " of type " #className                                    \
                                 " until initClass() has been called");                                                \
      className::initClass();                                                                                          \
    }                                                                                                                  \
    SoTypedObject::checkDatabase(#className, this, className::getClassTypeId(), classTypeId);                          \
    if (fieldData)                                                                                                     \
      firstInstance = false;                                                                                           \
    else                                                                                                               \
      fieldData = new SoFieldData(parentFieldData ? *parentFieldData : nullptr);                                       \
    classMutex_.unlock();                                                                                              \
  } while (0)

#define QLN__ADD_FIELD(fieldName, defValue, fieldType)                                                                 \
  do                                                                                                                   \
  {                                                                                                                    \
    if (firstInstance)                                                                                                 \
      fieldData->addField(this, #fieldName, &this->fieldName);                                                         \
    this->fieldName.setValue defValue;                                                                                 \
    this->fieldName.setContainer(this);                                                                                \
    this->fieldName.setDefault(TRUE);                                                                                  \
    this->fieldName.setFieldType(fieldType);                                                                           \
  } while (0)

#define QLN__DEFINE_ENUM_VALUE(enumType, enumValue)                                                                    \
  do                                                                                                                   \
  {                                                                                                                    \
    if (firstInstance)                                                                                                 \
      fieldData->addEnumValue(#enumType, #enumValue, static_cast<int>(enumValue));                                     \
  } while (0)

#define QLN__SET_SF_ENUM_TYPE(fieldName, enumType, kindName)                                                           \
  do                                                                                                                   \
  {                                                                                                                    \
    int numEnums_ = 0;                                                                                                 \
    const int* enumValues_ = nullptr;                                                                                  \
    const SbName* enumNames_ = nullptr;                                                                                \
    fieldData->getEnumData(#enumType, numEnums_, enumValues_, enumNames_);                                             \
    if (numEnums_ == 0 && firstInstance)                                                                               \
      SoDebugError::post("SO_SET_SF_ENUM_TYPE",                                                                        \
                         "Field %s (%s, line %d): Did you forget to use SO_%s_DEFINE_ENUM_VALUE(%s, ...)?",            \
                         #fieldName, __FILE__, __LINE__, kindName, #enumType);                                         \
    this->fieldName.setEnums(numEnums_, enumValues_, enumNames_);                                                      \
  } while (0)

// Field containers that are not nodes.
#define SO_FIELDCONTAINER_ABSTRACT_HEADER(className) QLN__CONTAINER_HEADER(className)
#define SO_FIELDCONTAINER_HEADER(className)                                                                            \
  QLN__CONTAINER_HEADER(className)                                                                                     \
public:                                                                                                                \
  static void* createInstance() { return new className; }                                                              \
                                                                                                                       \
private:
#define SO_FIELDCONTAINER_SOURCE(className) QLN__CONTAINER_SOURCE(className)
#define SO_FIELDCONTAINER_ABSTRACT_SOURCE(className) QLN__CONTAINER_SOURCE(className)
#define SO_FIELDCONTAINER_INIT_CLASS(className, printName, parentClass)                                                \
  do                                                                                                                   \
  {                                                                                                                    \
    if (parentClass::getClassTypeId().isBad())                                                                         \
      parentClass::initClass();                                                                                        \
    classTypeId = SoType::createType(parentClass::getClassTypeId(), printName, &className::createInstance);            \
    parentFieldData = parentClass::getFieldDataPtr();                                                                  \
  } while (0)
#define SO_FIELDCONTAINER_INIT_ABSTRACT_CLASS(className, printName, parentClass)                                       \
  do                                                                                                                   \
  {                                                                                                                    \
    if (parentClass::getClassTypeId().isBad())                                                                         \
      parentClass::initClass();                                                                                        \
    classTypeId = SoType::createType(parentClass::getClassTypeId(), printName);                                        \
    parentFieldData = parentClass::getFieldDataPtr();                                                                  \
  } while (0)
#define SO_FIELDCONTAINER_EXIT_CLASS(className) QLN__CONTAINER_EXIT_CLASS(className)
#define SO_FIELDCONTAINER_CONSTRUCTOR(className)                                                                       \
  QLN__CONTAINER_CONSTRUCTOR(className, "field container", "SO_FIELDCONTAINER_CONSTRUCTOR")
#define SO_FIELDCONTAINER_ADD_FIELD(fieldName, defValue) QLN__ADD_FIELD(fieldName, defValue, SoField::EXPOSED_FIELD)
#define SO_FIELDCONTAINER_DEFINE_ENUM_VALUE(enumType, enumValue) QLN__DEFINE_ENUM_VALUE(enumType, enumValue)
#define SO_FIELDCONTAINER_SET_SF_ENUM_TYPE(fieldName, enumType)                                                        \
  QLN__SET_SF_ENUM_TYPE(fieldName, enumType, "FIELDCONTAINER")
#define SO_FIELDCONTAINER_IS_FIRST_INSTANCE() (firstInstance)
