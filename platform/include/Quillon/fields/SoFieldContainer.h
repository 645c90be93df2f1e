#pragma once
#include <Quillon/SoLists.h>
#include <Quillon/fields/SoFieldData.h>
#include <Quillon/misc/SoBase.h>

class SoInput;

// Object with fields described by an SoFieldData.
class SoFieldContainer : public SoBase
{
public:
  static SoType getClassTypeId() { return s_classTypeId; }
  static void initClass();
  static void exitClass();

  void setToDefaults();
  SbBool hasDefaultValues() const;
  SbBool fieldsAreEqual(const SoFieldContainer* other) const;
  void copyFieldValues(const SoFieldContainer* other, SbBool copyConnections = FALSE);

  // "name value name value ..." in scene-file syntax.
  SbBool set(const char* fieldDataString);
  void get(SbString& fieldDataString);

  virtual int getFields(SoFieldList& list) const;
  virtual SoField* getField(const SbName& fieldName) const;
  SbBool getFieldName(const SoField* field, SbName& fieldName) const;

  SbBool enableNotify(SbBool flag)
  {
    SbBool old = m_notifyEnabled;
    m_notifyEnabled = flag;
    return old;
  }
  SbBool isNotifyEnabled() const { return m_notifyEnabled; }
  void notify(SoNotList* list) override;

  // Connects each field of this container to the field of the same name and type of `from`.
  void connectFromAllCommonFields(SoFieldContainer* from);

  virtual const SoFieldData* getFieldData() const { return nullptr; }
  static const SoFieldData** getFieldDataPtr() { return nullptr; }

  // Reads the instance body (fields, and children for groups) after its opening brace.
  virtual SbBool readInstance(SoInput* in, unsigned short flags);

protected:
  SoFieldContainer() = default;
  ~SoFieldContainer() override = default;

private:
  static SoType s_classTypeId;
  bool m_notifyEnabled = true;
};
