#pragma once
#include <Quillon/SbString.h>
#include <Quillon/SoTypedObject.h>
#include <Quillon/misc/SoNotification.h>

class SoFieldContainer;
class SoInput;
class SoOutput;

// A value of a field container. Changes notify the field's auditors and its container.
class SoField : public SoTypedObject
{
public:
  enum FieldType
  {
    HIDDEN_FIELD = 0,
    EVENTIN_FIELD = 1,
    EVENTOUT_FIELD = 2,
    FIELD_EVENTIN_FIELD = 3,
    INTERNAL_FIELD = 4,
    EXPOSED_FIELD = 5,
    PRIVATE_FIELD = 6,
    UNSUPPORTED_FIELD = 7
  };

  ~SoField() override;

  static SoType getClassTypeId() { return s_classTypeId; }
  static void initClass();
  static void initClasses(); // every field class of the kernel
  static void exitClass();

  void setIgnored(SbBool ignore);
  SbBool isIgnored() const { return m_ignored; }
  void setDefault(SbBool isDefault) { m_default = isDefault; }
  SbBool isDefault() const { return m_default; }
  void setFieldType(int type) { m_fieldType = type; }
  int getFieldType() const { return m_fieldType; }

  SbBool enableNotify(SbBool flag)
  {
    SbBool old = m_notifyEnabled;
    m_notifyEnabled = flag;
    return old;
  }
  SbBool isNotifyEnabled() const { return m_notifyEnabled; }

  SoFieldContainer* getContainer() const { return m_container; }
  void setContainer(SoFieldContainer* container) { m_container = container; }

  // Value as scene-file text.
  SbBool set(const char* valueString);
  void get(SbString& valueString);

  virtual void touch() { startNotify(); }

  // Connections: this field follows the value of `source` until disconnected.
  SbBool connectFrom(SoField* source);
  void disconnect();
  SbBool isConnected() const { return m_source != nullptr; }
  SbBool isConnectedFromField() const { return m_source != nullptr; }
  SbBool getConnectedField(SoField*& source) const
  {
    source = m_source;
    return m_source != nullptr;
  }

  virtual SbBool isSame(const SoField& other) const = 0;
  virtual void copyFrom(const SoField& other) = 0;
  friend bool operator==(const SoField& a, const SoField& b) { return a.isSame(b); }
  friend bool operator!=(const SoField& a, const SoField& b) { return !a.isSame(b); }

  // Reads "~" (ignored) and/or the value; false on a bad value.
  virtual SbBool read(SoInput* in, const SbName& name);
  virtual void write(SoOutput* out, const SbName& name) const;
  virtual SbBool readValue(SoInput* in) = 0;
  virtual void writeValue(SoOutput* out) const = 0;

  void startNotify();
  virtual void notify(SoNotList* list);
  void addAuditor(void* auditor, SoNotRec::Type type) { m_auditors.append(auditor, type); }
  void removeAuditor(void* auditor, SoNotRec::Type type) { m_auditors.remove(auditor, type); }
  const SoAuditorList& getAuditors() const { return m_auditors; }

  // Marks the field changed and notifies (the form that field subclasses of modules call).
  void valueChangedBasic(SbBool resetDefault = TRUE) { valueChanged(resetDefault); }

protected:
  SoField();
  virtual void valueChanged(SbBool resetDefault = TRUE);
  // The source of a connection changed: take its value.
  virtual void evaluateConnection();

private:
  static SoType s_classTypeId;
  SoFieldContainer* m_container = nullptr;
  SoField* m_source = nullptr;
  SoAuditorList m_auditors;
  int m_fieldType = EXPOSED_FIELD;
  bool m_ignored = false;
  bool m_default = true;
  bool m_notifyEnabled = true;
  bool m_copying = false;
  bool m_inNotify = false;
};
