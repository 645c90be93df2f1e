#pragma once
#include <Quillon/elements/SoSubElement.h>
#include <vector>

class SoNode;

// Element whose value is replaced as a whole by the last node that set it.
class SoReplacedElement : public SoElement
{
  SO_ELEMENT_ABSTRACT_HEADER(SoReplacedElement)
public:
  static void initClass();
  static void exitClass();
  void init(SoState* state) override;
  void push(SoState* state) override;
  SbBool matches(const SoElement* element) const override;
  SoElement* copyMatchInfo() const override;
  uint64_t getNodeId() const { return m_nodeId; }

protected:
  SoReplacedElement() = default;
  // Element for writing, stamped with the setting node's id.
  static SoElement* getElement(SoState* state, int stackIndex, SoNode* node);
  using SoElement::getElement;
  uint64_t m_nodeId = 0;
};

// Element accumulated along the traversal (model matrix, ...): remembers every node that added to it.
class SoAccumulatedElement : public SoElement
{
  SO_ELEMENT_ABSTRACT_HEADER(SoAccumulatedElement)
public:
  static void initClass();
  static void exitClass();
  void init(SoState* state) override
  {
    (void)state;
    m_nodeIds.clear();
  }
  void push(SoState* state) override;
  SbBool matches(const SoElement* element) const override;
  SoElement* copyMatchInfo() const override;

protected:
  SoAccumulatedElement() = default;
  void clearNodeIds() { m_nodeIds.clear(); }
  void addNodeId(const SoNode* node);
  void setNodeId(const SoNode* node)
  {
    clearNodeIds();
    addNodeId(node);
  }
  std::vector<uint64_t> m_nodeIds;
};
