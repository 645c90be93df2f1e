#include <Quillon/SoOutput.h>
#include <Quillon/fields/SoField.h>
#include <Quillon/misc/SoBase.h>
#include <Quillon/sensors/SoDataSensor.h>

#include <map>
#include <mutex>
#include <string>

SoType SoBase::s_classTypeId;

namespace
{
struct NameTable
{
  std::mutex mutex;
  std::multimap<const char*, SoBase*> byName; // in order of naming
  std::map<const SoBase*, SbName> byBase;

  static NameTable& get()
  {
    static NameTable table;
    return table;
  }
};

struct NetNameTable
{
  std::mutex mutex;
  std::map<std::string, SoBase*> byName;
  std::map<const SoBase*, std::string> byBase;

  static NetNameTable& get()
  {
    static NetNameTable table;
    return table;
  }

  // Caller holds the mutex.
  void erase(const SoBase* base)
  {
    auto it = byBase.find(base);
    if (it == byBase.end())
      return;
    auto named = byName.find(it->second);
    if (named != byName.end() && named->second == base)
      byName.erase(named);
    byBase.erase(it);
  }
};
} // namespace

bool SoAuditorList::remove(void* auditor, SoNotRec::Type type)
{
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
    if (it->auditor == auditor && it->type == type)
    {
      m_entries.erase(it);
      return true;
    }
  return false;
}

void SoAuditorList::notify(SoNotList* list) const
{
  const std::vector<Entry> entries = m_entries;
  for (const Entry& e : entries)
  {
    switch (e.type)
    {
    case SoNotRec::SENSOR:
      static_cast<SoDataSensor*>(e.auditor)->notify(list);
      break;
    case SoNotRec::FIELD:
      static_cast<SoField*>(e.auditor)->notify(list);
      break;
    case SoNotRec::PARENT:
    case SoNotRec::CONTAINER:
    case SoNotRec::ENGINE:
    {
      SoNotList copy(*list);
      copy.append(static_cast<SoBase*>(e.auditor), e.type);
      static_cast<SoBase*>(e.auditor)->notify(&copy);
      break;
    }
    }
  }
}

void SoBase::initClass()
{
  if (s_classTypeId.isBad())
    s_classTypeId = SoType::createType(SoTypedObject::getClassTypeId(), "Base");
}

void SoBase::exitClass()
{
  SoType::removeType("Base");
  s_classTypeId = SoType::badType();
}

SoBase::SoBase() = default;

SoBase::~SoBase() = default;

void SoBase::destroy()
{
  // Data sensors attached to this object detach before it goes away.
  std::vector<SoAuditorList::Entry> sensors;
  for (int i = 0; i < m_auditors.getLength(); ++i)
    if (m_auditors[i].type == SoNotRec::SENSOR)
      sensors.push_back(m_auditors[i]);
  for (const auto& e : sensors)
    static_cast<SoDataSensor*>(e.auditor)->dyingReference();
  if (m_hasName)
    setName(SbName());
  if (m_hasNetName)
    setNetName(SbName());
  delete this;
}

SbName SoBase::getName() const
{
  if (!m_hasName)
    return SbName();
  NameTable& t = NameTable::get();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.byBase.find(this);
  return it == t.byBase.end() ? SbName() : it->second;
}

void SoBase::setName(const SbName& name)
{
  NameTable& t = NameTable::get();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto old = t.byBase.find(this);
  if (old != t.byBase.end())
  {
    auto range = t.byName.equal_range(old->second.getString());
    for (auto it = range.first; it != range.second; ++it)
      if (it->second == this)
      {
        t.byName.erase(it);
        break;
      }
    t.byBase.erase(old);
  }
  m_hasName = !name.isEmpty();
  if (m_hasName)
  {
    t.byBase[this] = name;
    t.byName.emplace(name.getString(), this);
  }
}

SoBase* SoBase::getNamedBase(const SbName& name, SoType type)
{
  NameTable& t = NameTable::get();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto range = t.byName.equal_range(name.getString());
  SoBase* found = nullptr;
  for (auto it = range.first; it != range.second; ++it)
    if (it->second->isOfType(type))
      found = it->second;
  return found;
}

int SoBase::getNamedBases(const SbName& name, std::vector<SoBase*>& list, SoType type)
{
  NameTable& t = NameTable::get();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto range = t.byName.equal_range(name.getString());
  int count = 0;
  for (auto it = range.first; it != range.second; ++it)
    if (it->second->isOfType(type))
    {
      list.push_back(it->second);
      ++count;
    }
  return count;
}

void SoBase::setNetName(const SbName& name)
{
  NetNameTable& t = NetNameTable::get();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.erase(this);
  m_hasNetName = !name.isEmpty();
  if (!m_hasNetName)
    return;
  auto previous = t.byName.find(name.getString());
  if (previous != t.byName.end())
  {
    // The name moves to this object.
    previous->second->m_hasNetName = false;
    t.byBase.erase(previous->second);
  }
  t.byName[name.getString()] = this;
  t.byBase[this] = name.getString();
}

SbName SoBase::getNetName() const
{
  if (!m_hasNetName)
    return SbName();
  NetNameTable& t = NetNameTable::get();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.byBase.find(this);
  return it == t.byBase.end() ? SbName() : SbName(it->second.c_str());
}

SoBase* SoBase::getNetNamedBase(const SbName& name)
{
  NetNameTable& t = NetNameTable::get();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.byName.find(name.getString());
  return it == t.byName.end() ? nullptr : it->second;
}

void SoBase::startNotify()
{
  SoNotList list;
  list.append(this, SoNotRec::CONTAINER);
  notify(&list);
}

void SoBase::notify(SoNotList* list)
{
  // A graph made cyclic through the API must not notify forever.
  if (m_notifying)
    return;
  m_notifying = true;
  m_auditors.notify(list);
  m_notifying = false;
}

bool SoBase::writeHeader(SoOutput* out, bool isGroup) const
{
  (void)isGroup;
  if (out->getStage() == SoOutput::COUNT_REFS)
    return out->countReference(this) > 1;

  out->indent();
  SbName refName;
  bool alreadyWritten = false;
  if (out->findReference(this, refName))
    alreadyWritten = true;
  if (alreadyWritten)
  {
    out->write("USE ");
    out->write(refName.getString());
    out->write('\n');
    return true;
  }
  SbName name = getName();
  if (!name.isEmpty() || out->getReferenceCount(this) > 1)
  {
    SbName defName = out->addReference(this, name);
    out->write("DEF ");
    out->write(defName.getString());
    out->write(' ');
  }
  out->write(getTypeId().getName().getString());
  out->write(" {\n");
  out->incrementIndent();
  return false;
}

void SoBase::writeFooter(SoOutput* out) const
{
  if (out->getStage() == SoOutput::COUNT_REFS)
    return;
  out->decrementIndent();
  out->indent();
  out->write("}\n");
}
