#pragma once
#include <Quillon/elements/SoReplacedElement.h>

// Replaced element holding one value of type T. Derived supplies getDefault() and the
// class macros; set() and get() come from here.
template <typename T, typename Derived>
class SoReplacedValueElementT : public SoReplacedElement
{
public:
  static void set(SoState* state, SoNode* node, const T& value)
  {
    auto* element = static_cast<Derived*>(getElement(state, Derived::getClassStackIndex(), node));
    if (element)
      element->setElt(value);
  }
  static const T& get(SoState* state)
  {
    static const T fallback = Derived::getDefault();
    const auto* element = static_cast<const Derived*>(getConstElement(state, Derived::getClassStackIndex()));
    return element ? element->m_value : fallback;
  }
  void init(SoState* state) override
  {
    SoReplacedElement::init(state);
    m_value = Derived::getDefault();
  }
  void push(SoState* state) override
  {
    SoReplacedElement::push(state);
    m_value = static_cast<const SoReplacedValueElementT*>(getNextInStack())->m_value;
  }

protected:
  virtual void setElt(const T& value) { m_value = value; }
  T m_value{};
};
