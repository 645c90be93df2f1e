#pragma once
#include <vector>

class SoBase;
class SoField;

// One step of a notification: who passed it on and how it is linked to the next receiver.
class SoNotRec
{
public:
  enum Type
  {
    CONTAINER, // from a field to its container
    PARENT,    // from a child node to its parent
    SENSOR,    // to a data sensor
    FIELD,     // to a connected field or a node field holding the object
    ENGINE
  };
  SoNotRec(SoBase* base, Type type) : m_base(base), m_type(type) {}
  SoBase* getBase() const { return m_base; }
  Type getType() const { return m_type; }

private:
  SoBase* m_base;
  Type m_type;
};

// The chain of records along which a change travels from its origin.
class SoNotList
{
public:
  void append(SoBase* base, SoNotRec::Type type) { m_records.emplace_back(base, type); }
  void append(SoField* field)
  {
    if (!m_firstField)
      m_firstField = field;
    m_lastField = field;
  }
  const SoNotRec* getFirstRec() const { return m_records.empty() ? nullptr : &m_records.front(); }
  const SoNotRec* getLastRec() const { return m_records.empty() ? nullptr : &m_records.back(); }
  int getNumRecs() const { return static_cast<int>(m_records.size()); }
  SoField* getFirstField() const { return m_firstField; }
  SoField* getLastField() const { return m_lastField; }

private:
  std::vector<SoNotRec> m_records;
  SoField* m_firstField = nullptr;
  SoField* m_lastField = nullptr;
};

// Objects told about changes of a base or field, with the kind of link.
class SoAuditorList
{
public:
  struct Entry
  {
    void* auditor;
    SoNotRec::Type type;
  };
  void append(void* auditor, SoNotRec::Type type) { m_entries.push_back({auditor, type}); }
  bool remove(void* auditor, SoNotRec::Type type);
  int getLength() const { return static_cast<int>(m_entries.size()); }
  const Entry& operator[](int i) const { return m_entries[static_cast<size_t>(i)]; }
  // Passes the change on to every auditor; a copy is walked since auditors may detach meanwhile.
  void notify(SoNotList* list) const;

private:
  std::vector<Entry> m_entries;
};
