#include <Quillon/misc/SoCache.h>

#include <algorithm>

SO_ELEMENT_SOURCE(SoCacheElement)

SoCache::SoCache(SoState* state)
{
  (void)state;
}

SoCache::~SoCache()
{
  for (SoElement* element : m_elements)
    delete element;
}

void SoCache::addElement(const SoElement* element)
{
  if (!element || element->getTypeId() == SoCacheElement::getClassTypeId())
    return;
  if (std::find(m_written.begin(), m_written.end(), element->getStackIndex()) != m_written.end())
    return;
  for (const SoElement* recorded : m_elements)
    if (recorded->getStackIndex() == element->getStackIndex())
      return;
  if (SoElement* copy = element->copyMatchInfo())
  {
    copy->setStackIndex(element->getStackIndex());
    m_elements.push_back(copy);
  }
}

void SoCache::addWrittenElement(int stackIndex)
{
  if (std::find(m_written.begin(), m_written.end(), stackIndex) == m_written.end())
    m_written.push_back(stackIndex);
}

void SoCache::addCacheDependency(const SoCache* cache)
{
  if (!cache || cache == this)
    return;
  for (const SoElement* element : cache->m_elements)
    addElement(element);
  if (cache->m_invalid)
    m_invalid = true;
}

SbBool SoCache::isValid(const SoState* state) const
{
  return !m_invalid && getInvalidElement(state) == nullptr;
}

const SoElement* SoCache::getInvalidElement(const SoState* state) const
{
  for (const SoElement* recorded : m_elements)
    if (!recorded->matches(state->getElementNoPush(recorded->getStackIndex())))
      return recorded;
  return nullptr;
}

void SoCacheElement::initClass()
{
  if (classTypeId.isBad())
    SO_ELEMENT_INIT_CLASS(SoCacheElement, SoElement);
}

void SoCacheElement::exitClass()
{
  SO_ELEMENT_EXIT_CLASS(SoCacheElement);
}

void SoCacheElement::set(SoState* state, SoCache* cache)
{
  auto* element = static_cast<SoCacheElement*>(state->getElement(classStackIndex));
  if (!element || !cache)
    return;
  if (element->m_cache)
    state->popOpenCache(); // replaced within one level
  element->m_cache = cache;
  state->pushOpenCache(cache);
}

void SoCacheElement::pop(SoState* state, const SoElement* prevTopElement)
{
  if (static_cast<const SoCacheElement*>(prevTopElement)->m_cache)
    state->popOpenCache();
}

SoCache* SoCacheElement::getCurrentCache(SoState* state)
{
  const auto& open = state->getOpenCaches();
  return open.empty() ? nullptr : open.back();
}

void SoCacheElement::addCacheDependency(SoState* state, SoCache* cache)
{
  for (SoCache* open : state->getOpenCaches())
    open->addCacheDependency(cache);
}

void SoCacheElement::invalidate(SoState* state)
{
  state->invalidateOpenCaches();
}
