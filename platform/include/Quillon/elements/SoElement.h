#pragma once
#include <Quillon/SoTypedObject.h>
#include <Quillon/misc/SoState.h>
#include <cstdint>

// A value of the traversal state. Each element class has a stack index in every state.
class SoElement : public SoTypedObject
{
public:
  typedef uint16_t SoElementKeyType;

  ~SoElement() override = default;

  static SoType getClassTypeId() { return classTypeId; }
  static int getClassStackIndex() { return classStackIndex; }
  SoType getTypeId() const override { return m_typeId; }
  static void initClass();
  static void initElements(); // every element class of the kernel
  static void exitClass();

  static int createStackIndex(SoType type);
  static int getNumStackIndices();
  static SoType getIdFromStackIndex(int stackIndex);
  static SoElementKeyType createElementKey();
  static SoElementKeyType badElementKey() { return 0; }

  virtual void init(SoState* state) { (void)state; }
  // Called on a new top copy: takes over the values of the element below.
  virtual void push(SoState* state) { (void)state; }
  // Called on the element that becomes top again.
  virtual void pop(SoState* state, const SoElement* prevTopElement)
  {
    (void)state;
    (void)prevTopElement;
  }
  virtual SbBool matches(const SoElement* element) const = 0;
  virtual SoElement* copyMatchInfo() const = 0;

  int getStackIndex() const { return m_stackIndex; }
  int getDepth() const { return m_depth; }
  const SoElement* getNextInStack() const { return m_next; }
  void setTypeId(SoType type) { m_typeId = type; }
  void setStackIndex(int index) { m_stackIndex = index; }

  static SoElement* getElement(SoState* state, int stackIndex) { return state->getElement(stackIndex); }
  static const SoElement* getConstElement(SoState* state, int stackIndex)
  {
    return state->getConstElement(stackIndex);
  }

protected:
  SoElement() = default;

  static SoType classTypeId;
  static int classStackIndex;

private:
  friend class SoState;
  SoType m_typeId;
  int m_stackIndex = -1;
  int m_depth = 0;
  SoElement* m_next = nullptr; // element below in the stack
};
