#pragma once
#include <Quillon/SoType.h>
#include <vector>

class SoAction;
class SoElement;
class SoCache;

// Traversal state: one stack of elements per enabled element class. push() opens a level;
// an element taken for writing at a deeper level is copied first, pop() restores.
class SoState
{
public:
  SoState(SoAction* action, const std::vector<SoType>& enabledElements);
  ~SoState();
  SoState(const SoState&) = delete;
  SoState& operator=(const SoState&) = delete;

  SoAction* getAction() const { return m_action; }

  // Top element of the stack for writing (a fresh copy at the current depth); null when the
  // element is not enabled in this action.
  SoElement* getElement(int stackIndex);
  // Top element for reading; open caches record it as a dependency.
  const SoElement* getConstElement(int stackIndex) const;
  SoElement* getElementNoPush(int stackIndex) const;
  SbBool isElementEnabled(int stackIndex) const;

  void push();
  void pop();
  int getDepth() const { return m_depth; }

  // Caches being built during this traversal (innermost last).
  void pushOpenCache(SoCache* cache) { m_openCaches.push_back(cache); }
  void popOpenCache() { m_openCaches.pop_back(); }
  SbBool isCacheOpen() const { return !m_openCaches.empty(); }
  const std::vector<SoCache*>& getOpenCaches() const { return m_openCaches; }
  void invalidateOpenCaches();

  // Scoped push/pop.
  class PushPop
  {
  public:
    explicit PushPop(SoState* state) : m_state(state) { m_state->push(); }
    ~PushPop() { m_state->pop(); }
    PushPop(const PushPop&) = delete;
    PushPop& operator=(const PushPop&) = delete;

  private:
    SoState* m_state;
  };

private:
  SoAction* m_action;
  std::vector<SoElement*> m_stacks;          // top element per stack index
  std::vector<std::vector<int>> m_pushedAt;  // stack indices written at each depth
  std::vector<SoCache*> m_openCaches;
  int m_depth = 0;
};
