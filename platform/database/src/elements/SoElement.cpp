#include <Quillon/elements/SoInteractionElements.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/actions/SoAction.h>
#include <Quillon/elements/SoComplexityElement.h>
#include <Quillon/elements/SoCoordinateElement.h>
#include <Quillon/elements/SoModelMatrixElement.h>
#include <Quillon/elements/SoPropertyElements.h>
#include <Quillon/elements/SoReplacedElement.h>
#include <Quillon/elements/SoViewElements.h>
#include <Quillon/misc/SoCache.h>
#include <Quillon/nodes/SoNode.h>

#include <atomic>
#include <mutex>
#include <vector>

SoType SoElement::classTypeId;
int SoElement::classStackIndex = -1;
SO_ELEMENT_ABSTRACT_SOURCE(SoReplacedElement)
SO_ELEMENT_ABSTRACT_SOURCE(SoAccumulatedElement)

namespace
{
struct StackRegistry
{
  std::mutex mutex;
  std::vector<SoType> types;
  std::atomic<int> nextKey{1}; // 0 is the bad key

  static StackRegistry& get()
  {
    static auto* registry = new StackRegistry;
    return *registry;
  }
};
} // namespace

void SoElement::initClass()
{
  if (classTypeId.isBad())
    classTypeId = SoType::createType(SoTypedObject::getClassTypeId(), "SoElement");
}

void SoElement::exitClass()
{
  SoType::removeType("SoElement");
  classTypeId = SoType::badType();
}

int SoElement::createStackIndex(SoType type)
{
  StackRegistry& r = StackRegistry::get();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.types.push_back(type);
  return static_cast<int>(r.types.size() - 1);
}

int SoElement::getNumStackIndices()
{
  StackRegistry& r = StackRegistry::get();
  std::lock_guard<std::mutex> lock(r.mutex);
  return static_cast<int>(r.types.size());
}

SoType SoElement::getIdFromStackIndex(int stackIndex)
{
  StackRegistry& r = StackRegistry::get();
  std::lock_guard<std::mutex> lock(r.mutex);
  return stackIndex >= 0 && stackIndex < static_cast<int>(r.types.size()) ? r.types[static_cast<size_t>(stackIndex)]
                                                                          : SoType::badType();
}

SoElement::SoElementKeyType SoElement::createElementKey()
{
  return static_cast<SoElementKeyType>(StackRegistry::get().nextKey++);
}

void SoElement::initElements()
{
  SoElement::initClass();
  SoReplacedElement::initClass();
  SoAccumulatedElement::initClass();
  SoModelMatrixElement::initClass();
  SoViewingMatrixElement::initClass();
  SoProjectionMatrixElement::initClass();
  SoViewVolumeElement::initClass();
  SoViewportRegionElement::initClass();
  SoComplexityElement::initClass();
  SoComplexityTypeElement::initClass();
  SoCoordinateElement::initClass();
  SoCacheElement::initClass();
  SoPickStyleElement::initClass();
  SoDrawStyleElement::initClass();
  SoLightModelElement::initClass();
  SoMaterialBindingElement::initClass();
  SoSwitchElement::initClass();
  SoFontNameElement::initClass();
  SoFontSizeElement::initClass();
  SoMaterialElement::initClass();
  SoDepthBufferElement::initClass();
  SoBlendElement::initClass();
  SoAlphaTestElement::initClass();
  SoColorMaskElement::initClass();
  SoPolygonOffsetElement::initClass();
  SoShapeHintsElement::initClass();
  SoCreaseAngleElement::initClass();
  SoLogicOperationElement::initClass();
  SoClipPlaneElement::initClass();
  SoLightElement::initClass();
  SoGLCacheContextElement::initClass();
  SoTextureQualityElement::initClass();
  SoTextureUnitElement::initClass();
  SoTextureImageElement::initClass();
  SoTextureEnabledElement::initClass();
  SoTexGenElement::initClass();
  SoTextureCoordinateElement::initClass();
  SoDiffuseColorElement::initClass();
  SoBBoxTypeElement::initClass();
  SoShapeStyleElement::initClass();
  SoColorOverrideElement::initClass();
  SoNormalElement::initClass();
  SoInteractionElement::initClass();
  SoInteractiveComplexityElement::initClass();
  SoShaderProgramElement::initClass();
  SoUniformShaderParameterElement::initClass();
}

// Replaced and accumulated elements.

void SoReplacedElement::initClass()
{
  if (classTypeId.isBad())
    SO_ELEMENT_INIT_ABSTRACT_CLASS(SoReplacedElement, SoElement);
}

void SoReplacedElement::exitClass()
{
  SO_ELEMENT_EXIT_CLASS(SoReplacedElement);
}

void SoReplacedElement::init(SoState* state)
{
  (void)state;
  m_nodeId = 0;
}

void SoReplacedElement::push(SoState* state)
{
  (void)state;
  m_nodeId = static_cast<const SoReplacedElement*>(getNextInStack())->m_nodeId;
}

SoElement* SoReplacedElement::getElement(SoState* state, int stackIndex, SoNode* node)
{
  auto* element = static_cast<SoReplacedElement*>(state->getElement(stackIndex));
  if (element)
    element->m_nodeId = node ? node->getNodeId() : 0;
  return element;
}

SbBool SoReplacedElement::matches(const SoElement* element) const
{
  return element && element->getTypeId() == getTypeId() &&
         static_cast<const SoReplacedElement*>(element)->m_nodeId == m_nodeId;
}

SoElement* SoReplacedElement::copyMatchInfo() const
{
  auto* copy = static_cast<SoReplacedElement*>(getTypeId().createInstance());
  if (copy)
    copy->m_nodeId = m_nodeId;
  return copy;
}

void SoAccumulatedElement::initClass()
{
  if (classTypeId.isBad())
    SO_ELEMENT_INIT_ABSTRACT_CLASS(SoAccumulatedElement, SoElement);
}

void SoAccumulatedElement::exitClass()
{
  SO_ELEMENT_EXIT_CLASS(SoAccumulatedElement);
}

void SoAccumulatedElement::push(SoState* state)
{
  (void)state;
  m_nodeIds = static_cast<const SoAccumulatedElement*>(getNextInStack())->m_nodeIds;
}

void SoAccumulatedElement::addNodeId(const SoNode* node)
{
  if (node)
    m_nodeIds.push_back(node->getNodeId());
}

SbBool SoAccumulatedElement::matches(const SoElement* element) const
{
  return element && element->getTypeId() == getTypeId() &&
         static_cast<const SoAccumulatedElement*>(element)->m_nodeIds == m_nodeIds;
}

SoElement* SoAccumulatedElement::copyMatchInfo() const
{
  auto* copy = static_cast<SoAccumulatedElement*>(getTypeId().createInstance());
  if (copy)
    copy->m_nodeIds = m_nodeIds;
  return copy;
}

// State.

SoState::SoState(SoAction* action, const std::vector<SoType>& enabledElements) : m_action(action)
{
  m_stacks.assign(static_cast<size_t>(SoElement::getNumStackIndices()), nullptr);
  m_pushedAt.resize(1);
  for (SoType type : enabledElements)
  {
    auto* element = static_cast<SoElement*>(type.createInstance());
    if (!element)
      continue;
    const int index = element->getStackIndex();
    if (index < 0 || index >= static_cast<int>(m_stacks.size()) || m_stacks[static_cast<size_t>(index)])
    {
      delete element;
      continue;
    }
    element->m_depth = 0;
    m_stacks[static_cast<size_t>(index)] = element;
  }
  for (SoElement* element : m_stacks)
    if (element)
      element->init(this);
}

SoState::~SoState()
{
  for (SoElement* top : m_stacks)
    while (top)
    {
      SoElement* next = top->m_next;
      delete top;
      top = next;
    }
}

SoElement* SoState::getElement(int stackIndex)
{
  if (stackIndex < 0 || stackIndex >= static_cast<int>(m_stacks.size()))
    return nullptr;
  SoElement*& top = m_stacks[static_cast<size_t>(stackIndex)];
  if (!top)
    return nullptr;
  // An accumulated element adds to the value from outside the open caches: they depend on it.
  // Reads after the write see a value the cached traversal set.
  for (SoCache* cache : m_openCaches)
  {
    if (top->isOfType(SoAccumulatedElement::getClassTypeId()))
      cache->addElement(top);
    cache->addWrittenElement(stackIndex);
  }
  if (top->m_depth < m_depth)
  {
    auto* element = static_cast<SoElement*>(top->getTypeId().createInstance());
    element->m_depth = m_depth;
    element->m_next = top;
    top = element;
    element->push(this);
    m_pushedAt[static_cast<size_t>(m_depth)].push_back(stackIndex);
  }
  return top;
}

const SoElement* SoState::getConstElement(int stackIndex) const
{
  SoElement* element = getElementNoPush(stackIndex);
  if (element && !m_openCaches.empty())
    for (SoCache* cache : m_openCaches)
      cache->addElement(element);
  return element;
}

SoElement* SoState::getElementNoPush(int stackIndex) const
{
  if (stackIndex < 0 || stackIndex >= static_cast<int>(m_stacks.size()))
    return nullptr;
  return m_stacks[static_cast<size_t>(stackIndex)];
}

SbBool SoState::isElementEnabled(int stackIndex) const
{
  return getElementNoPush(stackIndex) != nullptr;
}

void SoState::push()
{
  ++m_depth;
  if (m_pushedAt.size() <= static_cast<size_t>(m_depth))
    m_pushedAt.resize(static_cast<size_t>(m_depth) + 1);
}

void SoState::pop()
{
  if (m_depth == 0)
    return;
  std::vector<int>& pushed = m_pushedAt[static_cast<size_t>(m_depth)];
  for (int stackIndex : pushed)
  {
    SoElement*& top = m_stacks[static_cast<size_t>(stackIndex)];
    SoElement* removed = top;
    top = removed->m_next;
    top->pop(this, removed);
    delete removed;
  }
  pushed.clear();
  --m_depth;
}

void SoState::invalidateOpenCaches()
{
  for (SoCache* cache : m_openCaches)
    cache->invalidate();
}
