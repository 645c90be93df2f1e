#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/actions/SoTraversalPass.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/elements/SoMultiPassElement.h>
#include <Quillon/elements/SoTransparencyTypeElement.h>
#include <Quillon/elements/SoViewElements.h>
#include <Quillon/misc/SoState.h>

#include <algorithm>

// Path lists.

namespace
{
// `path` starts with all of `prefix`.
bool startsWith(const SoPath* path, const SoPath* prefix)
{
  if (prefix->getLength() > path->getLength())
    return false;
  for (int i = 0; i < prefix->getLength(); ++i)
    if (path->getNode(i) != prefix->getNode(i) || (i > 0 && path->getIndex(i) != prefix->getIndex(i)))
      return false;
  return true;
}
} // namespace

SoTraversalPassImpl::~SoTraversalPassImpl() { deleteLists(); }

void SoTraversalPassImpl::registerPath(SoPath* path)
{
  m_registered.append(path);
  m_changed = true;
}

void SoTraversalPassImpl::clearRegisteredPaths()
{
  m_registered.truncate(0);
  m_changed = true;
}

void SoTraversalPassImpl::deleteLists()
{
  for (SoPathList* list : m_lists)
    delete list;
  m_lists.clear();
}

std::vector<SoPathList*>& SoTraversalPassImpl::getPathListsToApply()
{
  if (m_changed)
    rebuild();
  return m_lists;
}

void SoTraversalPassImpl::rebuild()
{
  deleteLists();
  m_changed = false;
  if (m_registered.getLength() == 0)
    return;
  auto* list = new SoPathList;
  for (int i = 0; i < m_registered.getLength(); ++i)
  {
    SoPath* path = m_registered[i];
    bool covered = false;
    if (m_compact)
      for (int j = 0; j < m_registered.getLength() && !covered; ++j)
      {
        const SoPath* other = m_registered[j];
        // Below another path, or the same path registered earlier.
        covered = j != i && startsWith(path, other) && (other->getLength() < path->getLength() || j < i);
      }
    if (!covered)
      list->append(path);
  }
  m_lists.push_back(list);
}

// Pass base.

SoType SoTraversalPass::s_classTypeId;

void SoTraversalPass::initClass()
{
  if (s_classTypeId.isBad())
    s_classTypeId = SoType::createType(SoTypedObject::getClassTypeId(), "TraversalPass");
}

void SoTraversalPass::exitClass()
{
  SoType::removeType("TraversalPass");
  s_classTypeId = SoType::badType();
}

SoTraversalPass::SoTraversalPass() : m_impl(new SoTraversalPassImpl) {}
SoTraversalPass::~SoTraversalPass() = default;

SbBool SoTraversalPass::preTraversalPass(SoAction* action)
{
  setAction(action);
  return TRUE;
}

void SoTraversalPass::postTraversalPass(SoAction* action) { (void)action; }

SbBool SoTraversalPass::preTraversalPass(SoAction* action, SoPathList* pathList)
{
  (void)action;
  return pathList != nullptr && pathList->getLength() > 0;
}

void SoTraversalPass::postTraversalPass(SoAction* action, SoPathList* pathList)
{
  (void)action;
  (void)pathList;
}

SbBool SoTraversalPass::filterPath(SoPathSensor* sensor)
{
  (void)sensor;
  return FALSE;
}

// The core's passes and their order: main, opaque, transparent, highlight, post-process,
// front buffer.

#define QLN_TRAVERSAL_PASS_SOURCE(className, name, lower, greater)                                                     \
  SoType className::s_classTypeId;                                                                                     \
  void className::initClass()                                                                                          \
  {                                                                                                                    \
    if (!s_classTypeId.isBad())                                                                                        \
      return;                                                                                                          \
    if (SoTraversalPass::getClassTypeId().isBad())                                                                     \
      SoTraversalPass::initClass();                                                                                    \
    s_classTypeId = SoType::createType(SoTraversalPass::getClassTypeId(), name, &className::createInstance);           \
  }                                                                                                                    \
  void className::exitClass()                                                                                          \
  {                                                                                                                    \
    SoType::removeType(name);                                                                                          \
    s_classTypeId = SoType::badType();                                                                                 \
  }                                                                                                                    \
  SoType className::lowerThan() const { return lower; }                                                                \
  SoType className::greaterThan() const { return greater; }

QLN_TRAVERSAL_PASS_SOURCE(SoTraversalPassMain, "TraversalPassMain", SoTraversalPassOpaque::getClassTypeId(),
                          SoType::badType())
QLN_TRAVERSAL_PASS_SOURCE(SoTraversalPassOpaque, "TraversalPassOpaque", SoTraversalPassTransparent::getClassTypeId(),
                          SoTraversalPassMain::getClassTypeId())
QLN_TRAVERSAL_PASS_SOURCE(SoTraversalPassTransparent, "TraversalPassTransparent",
                          SoTraversalPassHighlight::getClassTypeId(), SoTraversalPassOpaque::getClassTypeId())
QLN_TRAVERSAL_PASS_SOURCE(SoTraversalPassHighlight, "TraversalPassHighlight",
                          SoTraversalPassPostProcess::getClassTypeId(), SoTraversalPassTransparent::getClassTypeId())
QLN_TRAVERSAL_PASS_SOURCE(SoTraversalPassPostProcess, "TraversalPassPostProcess",
                          SoTraversalPassFrontBuffer::getClassTypeId(), SoTraversalPassHighlight::getClassTypeId())
QLN_TRAVERSAL_PASS_SOURCE(SoTraversalPassFrontBuffer, "TraversalPassFrontBuffer", SoType::badType(),
                          SoTraversalPassPostProcess::getClassTypeId())

SbBool SoTraversalPassTransparent::preTraversalPass(SoAction* action)
{
  if (!SoTraversalPass::preTraversalPass(action))
    return FALSE;
  SoState* state = action->getState();
  const int type = SoTransparencyTypeElement::get(state);
  std::vector<SoPathList*>& lists = getPathListsToApply();
  if (!lists.empty() && (type == SoGLRenderAction::SORTED_OBJECT || type == SoGLRenderAction::SORTED_PIXEL))
  {
    // Back to front: the farthest box centre (most negative in camera space) first.
    SoPathList& list = *lists.front();
    const SbViewportRegion& viewport = SoViewportRegionElement::get(state);
    std::vector<std::pair<float, SoPath*>> byDepth;
    for (int i = 0; i < list.getLength(); ++i)
    {
      SoGetBoundingBoxAction boxAction(viewport);
      boxAction.setInCameraSpace(TRUE);
      boxAction.apply(list[i]);
      const SbBox3f box = boxAction.getBoundingBox();
      byDepth.emplace_back(box.isEmpty() ? 0.f : box.getCenter()[2], list[i]);
    }
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const std::pair<float, SoPath*>& a, const std::pair<float, SoPath*>& b) { return a.first < b.first; });
    SoPathList sorted;
    for (const auto& entry : byDepth)
      sorted.append(entry.second);
    list = sorted;
  }
  // Transparent objects do not hide each other.
  if (action->isOfType(SoGLRenderAction::getClassTypeId()) &&
      !static_cast<SoGLRenderAction*>(action)->getDelayedObjDepthWrite())
  {
    SoDepthBufferValues depth = SoDepthBufferElement::get(state);
    depth.write = false;
    SoDepthBufferElement::set(state, nullptr, depth);
  }
  return TRUE;
}

void SoTraversalPassTransparent::postTraversalPass(SoAction* action) { SoTraversalPass::postTraversalPass(action); }

// Manager.

SoMultiPassManager::~SoMultiPassManager() = default;

SoTraversalPass* SoMultiPassManager::getPass(SoType passType)
{
  for (const auto& pass : m_passes)
    if (pass->getTypeId() == passType)
      return pass.get();
  if (passType.isBad() || !passType.isDerivedFrom(SoTraversalPass::getClassTypeId()))
    return nullptr;
  auto* pass = static_cast<SoTraversalPass*>(passType.createInstance());
  if (pass == nullptr)
    return nullptr;
  pass->setAction(m_action);
  m_passes.emplace_back(pass);
  return pass;
}

void SoMultiPassManager::registerCurPath(SoType passType)
{
  SoPath* path = m_action->getCurPath()->copy();
  path->ref();
  registerPath(passType, path);
  path->unref();
}

void SoMultiPassManager::registerPath(SoType passType, SoPath* path)
{
  if (SoTraversalPass* pass = getPass(passType))
    pass->getImpl()->registerPath(path);
}

std::vector<SoTraversalPass*> SoMultiPassManager::getPasses(SoType passType) const
{
  std::vector<SoTraversalPass*> result;
  for (const auto& pass : m_passes)
    if (pass->isOfType(passType))
      result.push_back(pass.get());
  return result;
}

std::vector<SoTraversalPass*> SoMultiPassManager::getOrderedPasses() const
{
  const size_t n = m_passes.size();
  std::vector<size_t> rank(n, 0);
  // Longest chain of "runs after" constraints before each pass.
  for (size_t round = 0; round <= n; ++round)
    for (size_t p = 0; p < n; ++p)
      for (size_t q = 0; q < n; ++q)
      {
        if (p == q)
          continue;
        const SoType greater = m_passes[p]->greaterThan();
        if (!greater.isBad() && m_passes[q]->isOfType(greater))
          rank[p] = std::max(rank[p], rank[q] + 1);
        const SoType lower = m_passes[p]->lowerThan();
        if (!lower.isBad() && m_passes[q]->isOfType(lower))
          rank[q] = std::max(rank[q], rank[p] + 1);
      }
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rank[a] < rank[b]; });
  std::vector<SoTraversalPass*> result;
  for (size_t i : order)
    result.push_back(m_passes[i].get());
  return result;
}

void SoMultiPassManager::applyPass(SoTraversalPass* pass)
{
  SoState* state = m_action->getState();
  SoState::PushPop passScope(state);
  SoMultiPassElement::set(state, pass);
  if (!pass->preTraversalPass(m_action))
    return;
  // The pass may replace the lists; apply a snapshot of them.
  std::vector<SoPathList*> lists = pass->getPathListsToApply();
  for (SoPathList* list : lists)
  {
    if (m_action->hasTerminated())
      break;
    if (!pass->preTraversalPass(m_action, list))
      continue;
    for (int i = 0; i < list->getLength() && !m_action->hasTerminated(); ++i)
    {
      SoState::PushPop pathScope(state);
      m_action->apply((*list)[i]);
    }
    pass->postTraversalPass(m_action, list);
  }
  pass->postTraversalPass(m_action);
}

void SoMultiPassManager::applyPasses()
{
  for (SoTraversalPass* pass : getOrderedPasses())
  {
    if (pass->isOfType(SoTraversalPassMain::getClassTypeId()))
      continue;
    if (pass->getImpl()->getRegisteredPaths().getLength() == 0)
      continue;
    applyPass(pass);
    if (m_action->hasTerminated())
      break;
  }
}

void SoMultiPassManager::clearRegisteredPaths()
{
  for (const auto& pass : m_passes)
    pass->getImpl()->clearRegisteredPaths();
}

SbBool SoMultiPassElement::isPassOfType(SoState* state, SoType passType)
{
  const SoTraversalPass* pass = get(state);
  return pass != nullptr && pass->isOfType(passType);
}
