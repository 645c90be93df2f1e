#pragma once
#include <Quillon/fields/SoSubFieldContainer.h>
#include <Quillon/nodes/SoNode.h>

// Declaration macros of node classes.
//   header:      SO_NODE_HEADER(SoMyNode) in the class body
//   source:      SO_NODE_SOURCE(SoMyNode) in one .cpp
//   initClass(): SO_NODE_INIT_CLASS(SoMyNode, SoParent, "Parent");
//   constructor: SO_NODE_CONSTRUCTOR(SoMyNode); SO_NODE_ADD_FIELD(field, (default)); ...
#define SO_NODE_ABSTRACT_HEADER(className) QLN__CONTAINER_HEADER(className)
#define SO_NODE_HEADER(className)                                                                                      \
  QLN__CONTAINER_HEADER(className)                                                                                     \
public:                                                                                                                \
  static void* createInstance() { return new className; }                                                              \
                                                                                                                       \
private:

#define SO_NODE_SOURCE(className) QLN__CONTAINER_SOURCE(className)
#define SO_NODE_ABSTRACT_SOURCE(className) QLN__CONTAINER_SOURCE(className)

#define QLN__NODE_INIT(className, parentClass, factory)                                                                \
  do                                                                                                                   \
  {                                                                                                                    \
    if (parentClass::getClassTypeId().isBad())                                                                         \
      parentClass::initClass();                                                                                        \
    classTypeId = SoType::createType(parentClass::getClassTypeId(), quillon::typePrintName(#className), factory,       \
                                     static_cast<short>(SoNode::getNextActionMethodIndex()));                          \
    SoNode::incNextActionMethodIndex();                                                                                \
    parentFieldData = parentClass::getFieldDataPtr();                                                                  \
  } while (0)

#define SO_NODE_INIT_CLASS(className, parentClass, parentPrintName)                                                    \
  QLN__NODE_INIT(className, parentClass, &className::createInstance)
#define SO_NODE_INIT_ABSTRACT_CLASS(className, parentClass, parentPrintName)                                           \
  QLN__NODE_INIT(className, parentClass, nullptr)
#define SO_NODE_EXIT_CLASS(className) QLN__CONTAINER_EXIT_CLASS(className)

#define SO_NODE_CONSTRUCTOR(className) QLN__CONTAINER_CONSTRUCTOR(className, "node", "SO_NODE_CONSTRUCTOR")
#define SO_NODE_ADD_FIELD(fieldName, defValue) QLN__ADD_FIELD(fieldName, defValue, SoField::EXPOSED_FIELD)
#define SO_NODE_ADD_EXPOSED_FIELD(fieldName, defValue) QLN__ADD_FIELD(fieldName, defValue, SoField::EXPOSED_FIELD)
#define SO_NODE_ADD_PRIVATEFIELD(fieldName, defValue) QLN__ADD_FIELD(fieldName, defValue, SoField::PRIVATE_FIELD)
#define SO_NODE_DEFINE_ENUM_VALUE(enumType, enumValue) QLN__DEFINE_ENUM_VALUE(enumType, enumValue)
#define SO_NODE_SET_SF_ENUM_TYPE(fieldName, enumType) QLN__SET_SF_ENUM_TYPE(fieldName, enumType, "NODE")
#define SO_NODE_IS_FIRST_INSTANCE() (firstInstance)
