#pragma once
#include <Quillon/SoRefCounter.h>
#include <Quillon/elements/SoSubElement.h>
#include <vector>

// Result kept between traversals, valid while the state elements it read still match.
class SoCache : public SoRefCounter
{
public:
  explicit SoCache(SoState* state = nullptr);

  // Records a state element the cached result depends on (once per element stack), unless
  // the cached traversal set that element itself before reading it.
  void addElement(const SoElement* element);
  // The cached traversal sets the element of that stack: later reads do not depend on outside.
  void addWrittenElement(int stackIndex);
  // Makes this cache depend on everything another cache depends on.
  void addCacheDependency(const SoCache* cache);
  virtual SbBool isValid(const SoState* state) const;
  // The first recorded element that no longer matches, or null.
  const SoElement* getInvalidElement(const SoState* state) const;
  void invalidate() { m_invalid = true; }
  static bool isDebuggingCache() { return false; }

protected:
  ~SoCache() override;

private:
  std::vector<SoElement*> m_elements;
  std::vector<int> m_written;
  bool m_invalid = false;
};

// Open caches of the traversal: set() opens one for the rest of the current state level.
class SoCacheElement : public SoElement
{
  SO_ELEMENT_HEADER(SoCacheElement)
public:
  SoCacheElement() { SO_ELEMENT_CONSTRUCTOR(SoCacheElement); }
  static void initClass();
  static void exitClass();
  void pop(SoState* state, const SoElement* prevTopElement) override;
  SbBool matches(const SoElement* element) const override
  {
    (void)element;
    return TRUE;
  }
  SoElement* copyMatchInfo() const override { return nullptr; }

  static void set(SoState* state, SoCache* cache);
  static SoCache* getCurrentCache(SoState* state);
  static void addCacheDependency(SoState* state, SoCache* cache);
  static void invalidate(SoState* state);
  static SbBool anyOpen(SoState* state) { return state->isCacheOpen(); }

private:
  SoCache* m_cache = nullptr;
};
