#pragma once
#include <Quillon/SbName.h>
#include <Quillon/SoRef.h>
#include <Quillon/SoRefCounter.h>
#include <Quillon/SoTypedObject.h>
#include <Quillon/misc/SoNotification.h>
#include <vector>

class SoOutput;

// Root of reference-counted scene objects: names, auditors and notification.
class SoBase : public SoRefCounter, public SoTypedObject
{
public:
  static SoType getClassTypeId() { return s_classTypeId; }
  static void initClass();
  static void exitClass();

  virtual SbName getName() const;
  virtual void setName(const SbName& name);
  // The last object given that name and of that type (or derived), null when none.
  static SoBase* getNamedBase(const SbName& name, SoType type);
  static int getNamedBases(const SbName& name, std::vector<SoBase*>& list, SoType type);

  // Network names identify an object across the processes of a cluster: one object per name,
  // the latest one given it. An empty name removes the object's network name.
  void setNetName(const SbName& name);
  SbName getNetName() const;
  static SoBase* getNetNamedBase(const SbName& name);

  // Objects made only for a module's own use are left out of replication.
  void setSynchronizable(bool flag) { m_synchronizable = flag; }
  bool isSynchronizable() const { return m_synchronizable; }

  virtual void touch() { startNotify(); }
  virtual void startNotify();
  virtual void notify(SoNotList* list);

  void addAuditor(void* auditor, SoNotRec::Type type) { m_auditors.append(auditor, type); }
  void removeAuditor(void* auditor, SoNotRec::Type type) { m_auditors.remove(auditor, type); }
  const SoAuditorList& getAuditors() const { return m_auditors; }

  // Writing support shared by nodes: DEF/USE handling over the two write stages.
  // Returns true when the object was already written (a USE was written or counted).
  bool writeHeader(SoOutput* out, bool isGroup) const;
  void writeFooter(SoOutput* out) const;

protected:
  SoBase();
  ~SoBase() override;
  void destroy() override;

private:
  static SoType s_classTypeId;
  SoAuditorList m_auditors;
  bool m_synchronizable = true;
  bool m_hasName = false;
  bool m_notifying = false;
  bool m_hasNetName = false;
};
