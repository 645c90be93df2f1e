#pragma once
#include <Quillon/fields/SoSubField.h>

// How a field keeps its reference to an object of type T. The kernel defines attach/detach for each
// type its reference fields hold (declared next to each field class, so T may stay incomplete here).
template <typename T>
struct SoFieldReference
{
  static void attach(SoField* field, T* object);
  static void detach(SoField* field, T* object);
};

// Single-value field holding a reference to an object of type T (or NULL); Derived is the concrete
// field class, which reads and writes the value.
template <typename T, typename Derived>
class SoSFReferenceT : public SoSField
{
public:
  ~SoSFReferenceT() override { SoFieldReference<T>::detach(this, m_value); }

  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void* createInstance() { return new Derived; }
  static void exitClass()
  {
    SoType::removeType(s_classTypeId.getName());
    s_classTypeId = SoType::badType();
  }

  T* getValue() const { return m_value; }
  void setValue(T* value)
  {
    replace(value);
    valueChanged();
  }
  Derived& operator=(T* value)
  {
    setValue(value);
    return static_cast<Derived&>(*this);
  }

  SbBool isSame(const SoField& other) const override
  {
    return other.getTypeId() == getTypeId() && static_cast<const SoSFReferenceT&>(other).m_value == m_value;
  }
  void copyFrom(const SoField& other) override
  {
    if (other.isOfType(getClassTypeId()))
      setValue(static_cast<const SoSFReferenceT&>(other).m_value);
  }

protected:
  static void initClassNamed(const char* name)
  {
    if (s_classTypeId.isBad())
      s_classTypeId = quillon::registerFieldType(SoSField::getClassTypeId(), name, &createInstance);
  }

  // Takes a reference to `value` in place of the current one, without notifying.
  void replace(T* value)
  {
    if (value == m_value)
      return;
    SoFieldReference<T>::attach(this, value);
    SoFieldReference<T>::detach(this, m_value);
    m_value = value;
  }

  T* m_value = nullptr;

private:
  static inline SoType s_classTypeId;
};
