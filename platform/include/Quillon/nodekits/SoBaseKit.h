#pragma once
#include <Quillon/fields/SoSFNode.h>
#include <Quillon/nodekits/SoNodekitCatalog.h>
#include <Quillon/nodes/SoGroup.h>
#include <Quillon/nodes/SoSubNode.h>

// Declaration macros of node-kit classes (in addition to the node macros).
#define SO_KIT_HEADER(className)                                                                                       \
  SO_NODE_HEADER(className)                                                                                            \
public:                                                                                                                \
  static const SoNodekitCatalog* getClassNodekitCatalog() { return nodekitCatalog; }                                   \
  const SoNodekitCatalog* getNodekitCatalog() const override { return nodekitCatalog; }                                \
  static const SoNodekitCatalog** getClassNodekitCatalogPtr()                                                          \
  {                                                                                                                    \
    return const_cast<const SoNodekitCatalog**>(&nodekitCatalog);                                                      \
  }                                                                                                                    \
                                                                                                                       \
protected:                                                                                                             \
  static SoNodekitCatalog* nodekitCatalog;                                                                             \
  static const SoNodekitCatalog** parentNodekitCatalogPtr;                                                             \
                                                                                                                       \
private:

#define SO_KIT_CATALOG_ENTRY_HEADER(partName)                                                                          \
protected:                                                                                                             \
  SoSFNode partName;                                                                                                   \
                                                                                                                       \
private:

#define SO_KIT_SOURCE(className)                                                                                       \
  SO_NODE_SOURCE(className)                                                                                            \
  SoNodekitCatalog* className::nodekitCatalog = nullptr;                                                               \
  const SoNodekitCatalog** className::parentNodekitCatalogPtr = nullptr;

#define SO_KIT_INIT_CLASS(className, parentClass, parentPrintName)                                                     \
  do                                                                                                                   \
  {                                                                                                                    \
    SO_NODE_INIT_CLASS(className, parentClass, parentPrintName);                                                       \
    parentNodekitCatalogPtr = parentClass::getClassNodekitCatalogPtr();                                                \
  } while (0)

#define SO_KIT_INIT_ABSTRACT_CLASS(className, parentClass, parentPrintName)                                            \
  do                                                                                                                   \
  {                                                                                                                    \
    SO_NODE_INIT_ABSTRACT_CLASS(className, parentClass, parentPrintName);                                              \
    parentNodekitCatalogPtr = parentClass::getClassNodekitCatalogPtr();                                                \
  } while (0)

#define SO_KIT_EXIT_CLASS(className)                                                                                   \
  do                                                                                                                   \
  {                                                                                                                    \
    SO_NODE_EXIT_CLASS(className);                                                                                     \
    delete nodekitCatalog;                                                                                             \
    nodekitCatalog = nullptr;                                                                                          \
  } while (0)

#define SO_KIT_CONSTRUCTOR(className)                                                                                  \
  do                                                                                                                   \
  {                                                                                                                    \
    SO_NODE_CONSTRUCTOR(className);                                                                                    \
    if (firstInstance || !nodekitCatalog)                                                                              \
    {                                                                                                                  \
      delete nodekitCatalog;                                                                                           \
      const SoNodekitCatalog* parentCatalog_ = parentNodekitCatalogPtr ? *parentNodekitCatalogPtr : nullptr;           \
      nodekitCatalog = parentCatalog_ ? parentCatalog_->clone(classTypeId) : new SoNodekitCatalog;                     \
    }                                                                                                                  \
  } while (0)

#define SO_KIT_ADD_CATALOG_ABSTRACT_ENTRY(partName, partClass, defaultClass, nullByDefault, parentName, rightName,      \
                                          isPublic)                                                                    \
  do                                                                                                                   \
  {                                                                                                                    \
    SO_NODE_ADD_FIELD(partName, (nullptr));                                                                            \
    if (firstInstance &&                                                                                               \
        !nodekitCatalog->addEntry(#partName, partClass::getClassTypeId(), defaultClass::getClassTypeId(),              \
                                  nullByDefault, #parentName, #rightName, FALSE, SoType::badType(),                   \
                                  SoType::badType(), isPublic))                                                        \
      SoBaseKit::catalogError();                                                                                       \
  } while (0)

#define SO_KIT_ADD_CATALOG_ENTRY(partName, partClass, nullByDefault, parentName, rightName, isPublic)                  \
  SO_KIT_ADD_CATALOG_ABSTRACT_ENTRY(partName, partClass, partClass, nullByDefault, parentName, rightName, isPublic)

#define SO_KIT_ADD_FIELD(fieldName, defValue) SO_NODE_ADD_FIELD(fieldName, defValue)
#define SO_KIT_DEFINE_ENUM_VALUE(enumType, enumValue) SO_NODE_DEFINE_ENUM_VALUE(enumType, enumValue)
#define SO_KIT_SET_SF_ENUM_TYPE(fieldName, enumType) QLN__SET_SF_ENUM_TYPE(fieldName, enumType, "KIT")
#define SO_KIT_IS_FIRST_INSTANCE() (firstInstance)
#define SO_KIT_INIT_INSTANCE()                                                                                         \
  do                                                                                                                   \
  {                                                                                                                    \
    createNodekitPartsList();                                                                                          \
    createDefaultParts();                                                                                              \
  } while (0)

// Node made of named parts arranged by its class's catalog. Parts are hidden children,
// reached by name ("part" or "part.subpart" through nested kits).
class SoBaseKit : public SoNode
{
  SO_NODE_HEADER(SoBaseKit)
public:
  SoBaseKit();
  static void initClass();
  static void exitClass();

  static const SoNodekitCatalog* getClassNodekitCatalog() { return nodekitCatalog; }
  virtual const SoNodekitCatalog* getNodekitCatalog() const { return nodekitCatalog; }
  static const SoNodekitCatalog** getClassNodekitCatalogPtr()
  {
    return const_cast<const SoNodekitCatalog**>(&nodekitCatalog);
  }

  // The part (made with its parents when `makeIfNeeded`), or null.
  SoNode* getPart(const SbName& partName, SbBool makeIfNeeded);
  template <typename T>
  T* getPart(const SbName& partName, SbBool makeIfNeeded)
  {
    SoNode* part = getPart(partName, makeIfNeeded);
    return part && part->isOfType(T::getClassTypeId()) ? static_cast<T*>(part) : nullptr;
  }
  // Installs `newPart` (null removes the part); false when the name or the type does not fit.
  SbBool setPart(const SbName& partName, SoNode* newPart);
  // "part { field value ... } part2 { ... }"
  SbBool set(const char* nameValuePairs);
  // Field values of one part: set("appearance.material", "diffuseColor 1 0 0").
  SbBool set(const char* partName, const char* parameters);

  SoChildList* getChildren() const override { return m_children; }
  virtual SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE);
  SbBool isConnectionsSetUp() const { return m_connectionsSetUp; }
  static SbBool isEnabledNotification() { return s_notificationEnabled; }
  static void setEnabledNotification(SbBool flag) { s_notificationEnabled = flag != 0; }
  // Reports a catalog entry that the catalog refused.
  static void catalogError();

  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void getMatrix(SoGetMatrixAction* action) override;
  void handleEvent(SoHandleEventAction* action) override;
  void rayPick(SoRayPickAction* action) override;
  void search(SoSearchAction* action) override;
  void getPrimitiveCount(SoGetPrimitiveCountAction* action) override;
  // Writes the fields and the leaf parts; inner parts are rebuilt when read.
  void write(SoWriteAction* action) override;
  SbBool readInstance(SoInput* in, unsigned short flags) override;

protected:
  ~SoBaseKit() override;
  virtual void createNodekitPartsList() {}
  virtual void createDefaultParts();

  static SoNodekitCatalog* nodekitCatalog;
  static const SoNodekitCatalog** parentNodekitCatalogPtr;

private:
  SoSFNode* partField(int partNumber) const;
  SoNode* makePart(int partNumber);
  SbBool installPart(int partNumber, SoNode* node);
  void removePart(int partNumber);
  // Children list that holds the part: the kit's own list or the parent part's.
  SoChildList* containerOf(int partNumber, SbBool makeIfNeeded);

  SoChildList* m_children;
  bool m_connectionsSetUp = false;
  static bool s_notificationEnabled;
};
