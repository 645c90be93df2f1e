#pragma once
#include <Quillon/SbName.h>

class SoTypeList;

// Run-time type identifier: every scene class registers one in its initClass().
// Types form a single-inheritance tree rooted at the bad type's siblings.
class SoType
{
public:
  typedef void* (*instantiationMethod)();

  SoType() = default;

  static SoType createType(SoType parent, const SbName& name, instantiationMethod method = nullptr,
                           short data = 0);
  // Replaces the factory of a registered type (creates subclass instances by parent name).
  static SoType overrideType(SoType existing, instantiationMethod method);
  // Unregisters the type of that name; fromName() no longer finds it. Returns false when unknown.
  static bool removeType(const SbName& name);

  // Looks a registered type up by name; "SoX" also finds a type registered as "X".
  static SoType fromName(const SbName& name);
  static SoType badType() { return SoType(); }

  bool isBad() const { return m_index == 0; }
  SbName getName() const;
  SoType getParent() const;
  short getData() const;
  unsigned int getKey() const { return m_index; }
  bool isDerivedFrom(SoType parent) const;
  static int getAllDerivedFrom(SoType type, SoTypeList& list);
  bool canCreateInstance() const;
  void* createInstance() const;
  static int getNumTypes();

  friend bool operator==(SoType a, SoType b) { return a.m_index == b.m_index; }
  friend bool operator!=(SoType a, SoType b) { return a.m_index != b.m_index; }
  friend bool operator<(SoType a, SoType b) { return a.m_index < b.m_index; }

private:
  explicit SoType(unsigned int index) : m_index(index) {}
  unsigned int m_index = 0;
};
