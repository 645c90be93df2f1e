#include <Quillon/SoGLContext.h>

#include <Quillon/SbGPUCapabilities.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoGLWindow.h>
#include <Quillon/SoPreferences.h>

#include "SoGLContextHooks.h"
#include "SoGLContextRegistry.h"

#include "utils/GL/GlewContext.h"

#include <EGL/egl.h>
#include <GL/gl.h>

#include <algorithm>
#include <stdexcept>

using quillon::impl::GLContextRegistry;
using quillon::impl::GLThreadState;

namespace
{
int s_firstAvailableId = 1;
int s_checkContext = 0;
int s_qlnCompatibilityMode = 0;
SoGLContext::SharedGroupPolicy s_sharedGroupPolicy = SoGLContext::AGGRESSIVE;
SoGLContext::GPUVendorType s_gpuVendorType = SoGLContext::GPU_TYPE_NOT_INITIALIZED;
int s_mesaRendering = -1; // unread

// A thread's stack and held locks are also edited by other threads destroying a context
// (GLContextRegistry::removeFromAllStacks), so every access goes under the registry lock.
void pushBound(GLThreadState* state, SoGLContext* context, bool locked)
{
  GLContextRegistry::Lock lock;
  state->stack.push_back(context);
  if (locked)
    ++state->heldLocks[context];
}

// Releases one context lock of the calling thread on 'context', if it holds one.
void releaseHeldLock(GLThreadState* state, SoGLContext* context)
{
  if (state == nullptr)
    return;
  {
    GLContextRegistry::Lock lock;
    auto held = state->heldLocks.find(context);
    if (held == state->heldLocks.end())
      return;
    if (--held->second == 0)
      state->heldLocks.erase(held);
  }
  context->unlockContext();
}

// Removes the topmost entry of 'context' from a stack; false when it is not there.
bool eraseDeepestEntry(std::vector<SoGLContext*>& stack, SoGLContext* context)
{
  GLContextRegistry::Lock lock;
  auto entry = std::find(stack.rbegin(), stack.rend(), context);
  if (entry == stack.rend())
    return false;
  stack.erase(std::next(entry).base());
  return true;
}

bool mesaRenderingEnabled()
{
  if (s_mesaRendering < 0)
    s_mesaRendering = SoPreferences::getBool("QLN_ENABLE_MESA_RENDERING", FALSE) ? 1 : 0;
  return s_mesaRendering == 1;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Class set-up

void SoGLContext::initClass()
{
  GLContextRegistry::createThreadStorage();
  SoGLContextHooks::install();
  s_checkContext = SoPreferences::getInt("JX_CHECK_CONTEXT", 0);
  s_qlnCompatibilityMode = SoPreferences::getInt("QLN_COMPAT_CONTEXT_80", 0);
  s_sharedGroupPolicy = AGGRESSIVE;
  if (const char* shareLists = SoPreferences::getValue("QLN_SHARE_LISTS"))
  {
    if (shareLists[0] == '0')
      s_sharedGroupPolicy = DISABLED;
    else if (shareLists[0] == '1')
      s_sharedGroupPolicy = CONSERVATIVE;
  }
}

void SoGLContext::exitClass()
{
  GLContextRegistry::deleteThreadStorage();
  SoGLContextHooks::disable();
}

SoGLContext::SharedGroupPolicy SoGLContext::getSharedGroupPolicy()
{
  return s_sharedGroupPolicy;
}

SoGLContext::GPUVendorType SoGLContext::getGPUVendorType()
{
  return s_gpuVendorType;
}

// ---------------------------------------------------------------------------------------------
// Construction

SoGLContext::SoGLContext(bool shared)
{
  SoGLContext* source = getCurrent(true);
  if (source == nullptr)
  {
    SoGLWindow* window = SoGLWindow::getInstance();
    source = window != nullptr ? window->getContext() : nullptr;
  }
  if (source == nullptr)
  {
    SoDebugError::post("SoGLContext::SoGLContext",
                       "This constructor cannot be used if there is no current context and the fake context is "
                       "not available");
    return;
  }
  m_format = source->m_format;
  m_drawable = source->m_drawable;
  initContext(source, shared);
  checkParameters("SoGLContext()");
}

SoGLContext::SoGLContext(SoGLContext* context, bool shared)
{
  if (context == nullptr)
  {
    SoDebugError::post("SoGLContext::SoGLContext(SoGLContext*, bool)", "Error the specified context is NULL!");
    return;
  }
  m_format = context->m_format;
  m_drawable = context->m_drawable;
  initContext(context, shared);
  checkParameters("SoGLContext(SoGLContext*, bool)");
}

void SoGLContext::adoptContext(SbGlContextHelper::GLContext context)
{
  m_context = context;
  {
    GLContextRegistry::Lock lock;
    registerContext();
    m_noOGLContextDelete = true;
  }
  if (context == nullptr)
    SoDebugError::post("SoGLContext::SoGLContext", "Error the specified context is NULL.");
  else
    postInitContext();
}

SoGLContext::SoGLContext(SbGlContextHelper::Display display, SbGlContextHelper::VisualInfo visualInfo,
                         SbGlContextHelper::Drawable drawable, SbGlContextHelper::GLContext context)
{
  m_format.setDisplay(display);
  m_format.setVisualInfo(visualInfo);
  m_drawable = drawable;
  adoptContext(context);
  checkParameters("SoGLContext(Display, VisualInfo, Drawable, GLContext)");
}

SoGLContext::SoGLContext(const SoGLFormat& format, SbGlContextHelper::GLContext context,
                         SbGlContextHelper::Drawable drawable)
{
  m_format = format;
  m_drawable = drawable;
  adoptContext(context);
  checkParameters("SoGLContext(SoGLFormat, SbGlContextHelper::GLContext)");
}

SoGLContext::SoGLContext(SbGlContextHelper::Display display, SbGlContextHelper::VisualInfo visualInfo,
                         SbGlContextHelper::Drawable drawable, bool shared)
{
  m_format.setDisplay(display);
  m_format.setVisualInfo(visualInfo);
  m_drawable = drawable;
  initContext(nullptr, shared);
  checkParameters("SoGLContext(SoGLFormat, SbGlContextHelper::GLContext)");
}

SoGLContext::SoGLContext(const SoGLFormat& format, SbGlContextHelper::Drawable drawable)
{
  m_format = format;
  m_drawable = drawable;
  initContext(nullptr, true);
  checkParameters("SoGLContext(SoGLFormat, SbGlContextHelper::GLContext)");
}

SoGLContext::SoGLContext(SoGLContext* context, const SoGLFormat& format, SbGlContextHelper::Drawable drawable)
{
  if (context == nullptr)
  {
    SoDebugError::post("SoGLContext::SoGLContext", "Error the specified context is NULL.");
    return;
  }
  m_format = format;
  m_drawable = drawable != nullptr ? drawable : context->m_drawable;
  initContext(context, true);
  checkParameters("SoGLContext(SoGLFormat, SbGlContextHelper::GLContext)");
}

void SoGLContext::registerContext()
{
  m_userData = nullptr;
  m_id = s_firstAvailableId++;
  GLContextRegistry::contexts().push_back(this);
  m_noOGLContextDelete = false;
}

bool SoGLContext::initContext(SoGLContext* source, bool shared)
{
  if (!SoPreferences::getBool("QLN_ENABLE_CONTEXT_SHARING", TRUE))
  {
    shared = false;
    source = nullptr;
  }
  GLContextRegistry::Lock lock;
  registerContext();
  if (shared && source == nullptr)
    source = findSharedContext(getDisplay());
  // A context that does not join another group keeps the new group (and id) it was made with.
  const bool sharing = shared && setSharedWith(source);
  m_context = SbGlContextHelper::createContext(getDisplay(), getVisualInfo(),
                                               sharing ? source->m_context : nullptr, true);
  if (m_context != nullptr)
    return postInitContext();
  SoDebugError::post("SoGLContext::initContext",
                     "initContext: the function SbGlContextHelper::createContext returned NULL!");
  auto& contexts = GLContextRegistry::contexts();
  if (!contexts.empty() && contexts.back() == this)
    contexts.pop_back();
  return false;
}

bool SoGLContext::postInitContext()
{
  bind();
  if (eglGetProcAddress("glGetString") == nullptr)
  {
    unbind();
    return false;
  }
  dazeridodeda::initGlewForCurrentContext();
  unbind();
  if (s_gpuVendorType == GPU_TYPE_NOT_INITIALIZED)
  {
    bind();
    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    const SbString text(vendor);
    if (text.contains("NVIDIA"))
      s_gpuVendorType = GPU_NVIDIA;
    else if (text.contains("ATI"))
      s_gpuVendorType = GPU_ATI;
    else if (text.contains("Intel"))
      s_gpuVendorType = GPU_INTEL;
    unbind();
  }
  setSwapInterval(-1);
  return true;
}

void SoGLContext::checkParameters(const char* source)
{
  if (getDisplay() == nullptr)
    SoDebugError::post(source, "Error the Display attribute of this object is NULL!");
  if (getVisualInfo() == nullptr && !mesaRenderingEnabled())
    SoDebugError::post(source, "Error the VisualInfo attribute of this object is NULL!");
  if (m_context == nullptr)
    SoDebugError::post(source, "Error the context member of this object is NULL!");
}

// ---------------------------------------------------------------------------------------------
// Destruction

SoGLContext::~SoGLContext()
{
  if (GLContextRegistry::hasThreadStorage())
  {
    m_isBeingDestroyed = true;
    if (isBinded())
      unbind();
  }
  delete m_graphicCapabilities;
  m_graphicCapabilities = nullptr;

  GLContextRegistry::Lock lock;
  removeFromRegistry(this);
  GLContextRegistry::removeFromAllStacks(this, true);

  // Leaving the share group releases the group's objects when this was its last context,
  // while the native context still exists.
  if (getSharedGroup() != nullptr && !m_sharedObjectsRemoved)
    setSharedGroup(nullptr);
  m_sharedObjectsRemoved = true;

  GLContextRegistry::releaseFunctionTables(m_context != nullptr ? m_context : m_savedContextForDelete);
  if (!m_noOGLContextDelete && m_displayIsValid && m_drawableIsValid && m_context != nullptr)
  {
    if (SbGlContextHelper::getCurrentContext() == m_context)
      SbGlContextHelper::makeCurrent(getDisplay(), nullptr, nullptr);
    SbGlContextHelper::destroyContext(getDisplay(), m_context);
  }
  if (s_qlnCompatibilityMode > 1 && getDisplay() != nullptr)
    SbGlContextHelper::makeCurrent(getDisplay(), nullptr, nullptr);
  m_format.setDisplay(nullptr);
  m_format.setVisualInfo(nullptr);
}

void SoGLContext::removeFromRegistry(SoGLContext* context)
{
  auto& contexts = GLContextRegistry::contexts();
  auto found = std::find(contexts.begin(), contexts.end(), context);
  if (found != contexts.end())
    contexts.erase(found);
}

// ---------------------------------------------------------------------------------------------
// Binding

bool SoGLContext::makeCurrentWithFallback(SbGlContextHelper::Display fallbackDisplay,
                                          SbGlContextHelper::Drawable fallbackDrawable)
{
  return SbGlContextHelper::makeCurrent(getDisplay(), m_drawable, m_context) ||
         SbGlContextHelper::makeCurrent(fallbackDisplay, fallbackDrawable, m_context);
}

void SoGLContext::bind()
{
  lockContext();
  if (!m_drawableIsValid)
  {
    SoDebugError::post("virtual void SoGLContext::bind()", "Trying to bind a context which has a drawable marked invalid");
    unlockContext();
    return;
  }
  if (!m_displayIsValid)
  {
    SoDebugError::post("virtual void SoGLContext::bind()", "Trying to bind a context which has a display marked invalid");
    unlockContext();
    return;
  }
  SoGLContextHooks::refresh();

  SbGlContextHelper::Display fallbackDisplay = getDisplay();
  SbGlContextHelper::Drawable fallbackDrawable = m_drawable;
  if (SbGlContextHelper::getCurrentContext() != nullptr)
  {
    adoptCurrentContext();
    fallbackDisplay = SbGlContextHelper::getCurrentDisplay();
    fallbackDrawable = SbGlContextHelper::getCurrentDrawable();
  }
  if (!makeCurrentWithFallback(fallbackDisplay, fallbackDrawable))
  {
    SoDebugError::post("virtual void SoGLContext::bind()", "makecurrent failed!");
    invalidate();
    unlockContext();
    return;
  }
  if (GLThreadState* state = GLContextRegistry::thread())
    pushBound(state, this, true);
  else
    unlockContext();
  if (getSharedGroup() != nullptr)
    getSharedGroup()->clearPendingDeleteList();
}

void SoGLContext::unbind()
{
  SbGlContextHelper::Display fallbackDisplay = getDisplay();
  SbGlContextHelper::Drawable fallbackDrawable = m_drawable;
  if (SbGlContextHelper::getCurrentContext() != nullptr)
  {
    fallbackDisplay = SbGlContextHelper::getCurrentDisplay();
    fallbackDrawable = SbGlContextHelper::getCurrentDrawable();
  }
  GLThreadState* const state = GLContextRegistry::thread();
  auto releaseCurrent = [&]() {
    if (!SbGlContextHelper::makeCurrent(fallbackDisplay, nullptr, nullptr) &&
        !SbGlContextHelper::makeCurrent(getDisplay(), nullptr, nullptr))
      SoDebugError::post("virtual void SoGLContext::unbind()", "makecurrent(NULL) failed!");
  };

  std::vector<SoGLContext*>* stack = state != nullptr ? &state->stack : nullptr;
  bool onTop = false;
  {
    GLContextRegistry::Lock lock;
    onTop = stack != nullptr && !stack->empty() && stack->back() == this;
  }
  if (onTop)
  {
    releaseCurrent();
    SoGLContext* restored = nullptr;
    {
      GLContextRegistry::Lock lock;
      stack->pop_back();
      while (!stack->empty() && !stack->back()->isValid())
        stack->pop_back();
      restored = stack->empty() ? nullptr : stack->back();
    }
    if (restored != nullptr && getDisplay() != nullptr &&
        !SbGlContextHelper::makeCurrent(restored->getDisplay(), restored->m_drawable, restored->m_context) &&
        !SbGlContextHelper::makeCurrent(fallbackDisplay, fallbackDrawable, restored->m_context))
      SoDebugError::post("virtual void SoGLContext::unbind()", "Context pop failed!");
  }
  else if (stack != nullptr && eraseDeepestEntry(*stack, this))
  {
    // Bound deeper in the stack: only its own entry went, the top stays current.
  }
  else if (m_context != nullptr && SbGlContextHelper::getCurrentContext() == m_context)
  {
    releaseCurrent();
  }
  releaseHeldLock(state, this);
}

bool SoGLContext::tryBind()
{
  if (isBinded())
    return false;
  bind();
  // A bind that failed (and was posted) binds nothing.
  return isBinded();
}

bool SoGLContext::isBinded() const
{
  GLThreadState* const state = GLContextRegistry::thread();
  if (state == nullptr)
    return false;
  GLContextRegistry::Lock lock;
  return !state->stack.empty() && state->stack.back() == this;
}

// ---------------------------------------------------------------------------------------------
// Current context

SoGLContext* SoGLContext::adoptCurrentContext()
{
  const SbGlContextHelper::GLContext native = SbGlContextHelper::getCurrentContext();
  GLThreadState* const state = GLContextRegistry::thread();
  if (native == nullptr || state == nullptr || native == GLContextRegistry::dyingContext())
    return nullptr;
  GLContextRegistry::Lock lock;
  for (SoGLContext* context : GLContextRegistry::contexts())
  {
    if (context->m_context != native)
      continue;
    if (state->stack.empty() || state->stack.back() != context)
      pushBound(state, context, false);
    return context;
  }
  const SbGlContextHelper::Display display = SbGlContextHelper::getCurrentDisplay();
  const SbGlContextHelper::Drawable drawable = SbGlContextHelper::getCurrentDrawable();
  SoGLFormat format(display);
  SbGlContextHelper::VisualInfo visualInfo = SbGlContextHelper::getWindowVisualInfo(display, drawable, native);
  format.setVisualInfo(visualInfo);
  SbGlContextHelper::releaseVisualInfo(visualInfo);
  auto* adopted = new SoGLContext(format, native, drawable);
  adopted->ref();
  adopted->m_thirdPartyContext = true;
  adopted->lockContext();
  if (state->stack.empty() || state->stack.back() != adopted)
    pushBound(state, adopted, true);
  else
    ++state->heldLocks[adopted];
  return adopted;
}

SoGLContext* SoGLContext::getCurrent(bool checkGLState)
{
  GLThreadState* const state = GLContextRegistry::thread();
  if (state == nullptr)
    return nullptr;
  const SbGlContextHelper::GLContext native = SbGlContextHelper::getCurrentContext();
  auto topOfStack = [state]() -> SoGLContext* {
    GLContextRegistry::Lock lock;
    return state->stack.empty() ? nullptr : state->stack.back();
  };
  if (SoGLContext* top = topOfStack(); top != nullptr && top->m_context == native)
    return top;
  if (native != nullptr)
    adoptCurrentContext();
  SoGLContext* const top = topOfStack();
  if (top == nullptr)
    return nullptr;
  if (!checkGLState && s_checkContext == 0)
    return top;
  if (top->m_context == native)
    return top;
  if (s_checkContext != 0)
    SoDebugError::postWarning("SoGLContext::getCurrent",
                              "There isn't any qlnContext or current OpenGL context doesn't match the one linked by "
                              "qlnContext.");
  return nullptr;
}

SoGLContext* SoGLContext::getActualCurrentContext(SoGLContext* supposed)
{
  if (supposed != nullptr && supposed->m_context == SbGlContextHelper::getCurrentContext())
    return supposed;
  return getCurrent(true);
}

bool SoGLContext::isCurrent() const
{
  SoGLContext* const current = getCurrent(false);
  return isValid() && current != nullptr && isCompatible(current);
}

bool SoGLContext::isValidForCurrent() const
{
  SoGLContext* const current = getCurrent(false);
  return current != nullptr && (current == this || SoDeviceContext::isSharedWith(current));
}

void SoGLContext::assertContext() const
{
  if (s_checkContext != 0 && !isValidForCurrent())
    throw std::runtime_error("SoGLContext::assertContext: invalid context");
}

// ---------------------------------------------------------------------------------------------
// Validity and sharing

bool SoGLContext::isValid() const
{
  return m_context != nullptr && getDisplay() != nullptr && m_displayIsValid && m_drawableIsValid;
}

bool SoGLContext::isCompatible(SoDeviceContext* other) const
{
  if (other == this)
    return true;
  auto* gl = dynamic_cast<SoGLContext*>(other);
  if (gl == nullptr)
    return false;
  if (gl->isValid() && gl->m_context == m_context && gl->getDisplay() == getDisplay())
    return true;
  return isSharedWith(gl);
}

bool SoGLContext::isSharedWith(const SoDeviceContext* other) const
{
  if (!isValid())
  {
    SoDebugError::post("SoGLContext::isSharedWith", "Current GL context is invalid.");
    return false;
  }
  return SoDeviceContext::isSharedWith(other);
}

bool SoGLContext::setSharedWith(SoDeviceContext* other)
{
  auto* gl = dynamic_cast<SoGLContext*>(other);
  return gl != nullptr && setSharedWith(gl);
}

bool SoGLContext::setSharedWith(SoGLContext* source)
{
  if (source == nullptr || source == this || s_sharedGroupPolicy == DISABLED)
    return false;
  if (s_sharedGroupPolicy == CONSERVATIVE && m_format.getVisualInfoId() != source->m_format.getVisualInfoId())
    return false;
  if (getSharedGroup() != nullptr && getSharedGroup()->contains(source))
    return true;
  if (isSharable() && source->isSharable())
    return SoDeviceContext::setSharedWith(source);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Invalidation

void SoGLContext::invalidate()
{
  if (m_noOGLContextDelete)
  {
    GLContextRegistry::releaseFunctionTables(m_context);
    if (m_savedContextForDelete == nullptr)
      m_savedContextForDelete = m_context;
    m_context = nullptr;
  }
  m_displayIsValid = false;
  m_drawableIsValid = false;
}

namespace
{
// References every registered wrapper for the scope of a walk that may release them.
class RegistrySnapshot
{
public:
  RegistrySnapshot() : m_contexts(GLContextRegistry::contexts())
  {
    for (SoGLContext* context : m_contexts)
      context->ref();
  }
  ~RegistrySnapshot()
  {
    for (SoGLContext* context : m_contexts)
      context->unref();
  }

private:
  std::vector<SoGLContext*> m_contexts;
};

// First wrapper of the group of 'context' that is valid and for which 'differs' holds.
template <class Differs>
SoGLContext* findRescue(SoGLContext* context, Differs differs)
{
  SoDeviceContextSharedGroup* group = context->getSharedGroup();
  if (group == nullptr)
    return nullptr;
  for (SoGLContext* other : GLContextRegistry::contexts())
    if (other != context && group->contains(other) && other->isValid() && differs(other))
      return other;
  return nullptr;
}
} // namespace

void SoGLContext::invalidateDrawable(SbGlContextHelper::Drawable drawable)
{
  if (drawable == nullptr)
    return;
  SoGLWindow* window = SoGLWindow::getInstanceNoCreate();
  if (window != nullptr && window->getContext() != nullptr && window->getContext()->m_drawable == drawable)
    return;
  GLContextRegistry::Lock lock;
  RegistrySnapshot snapshot;
  auto& contexts = GLContextRegistry::contexts();
  for (size_t i = 0; i < contexts.size(); ++i)
  {
    SoGLContext* context = contexts[i];
    if (context->m_drawable != drawable)
      continue;
    context->m_drawableIsValid = false;
    SoGLContext* rescue = findRescue(context, [&](SoGLContext* other) { return other->m_drawable != drawable; });
    if (rescue == nullptr)
      continue;
    context->m_drawable = rescue->m_drawable;
    SbGlContextHelper::GLContext renewed =
        SbGlContextHelper::createContext(context->getDisplay(), context->getVisualInfo(), context->m_context, true);
    context->m_drawableIsValid = true;
    if (renewed == nullptr)
      continue;
    // The new context is installed first: the destruction hook must not take the wrapper
    // for one of the old context.
    const SbGlContextHelper::GLContext old = context->m_context;
    context->m_context = renewed;
    GLContextRegistry::releaseFunctionTables(old);
    SbGlContextHelper::destroyContext(context->getDisplay(), old);
    i = size_t(-1); // restart the walk
  }
}

void SoGLContext::invalidateDisplay(SbGlContextHelper::Display display)
{
  if (display == nullptr)
    return;
  GLContextRegistry::Lock lock;
  RegistrySnapshot snapshot;
  auto& contexts = GLContextRegistry::contexts();
  for (size_t i = 0; i < contexts.size(); ++i)
  {
    SoGLContext* context = contexts[i];
    if (context->getDisplay() != display || context->getSharedGroup() == nullptr || !context->m_displayIsValid)
      continue;
    context->m_displayIsValid = false;
    SoGLContext* rescue = findRescue(context, [&](SoGLContext* other) { return other->getDisplay() != display; });
    if (rescue != nullptr)
    {
      context->m_format.setDisplay(rescue->getDisplay());
      context->m_displayIsValid = true;
      i = size_t(-1);
      continue;
    }
    context->m_displayIsValid = true;
    context->setSharedGroup(nullptr);
    context->m_displayIsValid = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Lookups and accessors

SoGLContext* SoGLContext::findGLContext(SbGlContextHelper::GLContext native)
{
  GLContextRegistry::Lock lock;
  for (SoGLContext* context : GLContextRegistry::contexts())
    if (context->m_context == native)
      return context;
  SoDebugError::post("SoGLContext::findGLContext", "The specified context doesn't exist in our list !!!");
  return nullptr;
}

SoGLContext* SoGLContext::findSharedContext(SharedGroupDescription display)
{
  GLContextRegistry::Lock lock;
  for (SoGLContext* context : GLContextRegistry::contexts())
    if (context->isSharable() && context->getDisplay() == display)
      return context;
  return nullptr;
}

SoGLContext* SoGLContext::findSharedContext() const
{
  return findSharedContext(getDisplay());
}

SoGLContext* SoGLContext::getContextFromId(int id)
{
  GLContextRegistry::Lock lock;
  for (SoGLContext* context : GLContextRegistry::contexts())
    if (context->m_id == id && context->isValid())
      return context;
  return nullptr;
}

SoGLContext* SoGLContext::getContextFromSharedId(int sharedId)
{
  GLContextRegistry::Lock lock;
  for (SoGLContext* context : GLContextRegistry::contexts())
    if (context->getSharedId() == sharedId)
      return context;
  return nullptr;
}

std::vector<SoGLContext*> SoGLContext::getContexts()
{
  GLContextRegistry::Lock lock;
  return GLContextRegistry::contexts();
}

SbGlContextHelper::Display SoGLContext::getDisplay() const
{
  return m_format.getDisplay();
}

SbGlContextHelper::VisualInfo SoGLContext::getVisualInfo() const
{
  return m_format.getVisualInfo();
}

void SoGLContext::forceDisplay(const SbGlContextHelper::Display& display)
{
  m_format.setDisplay(display);
}

void SoGLContext::forceDrawable(const SbGlContextHelper::Drawable& drawable)
{
  m_drawable = drawable;
}

SoGLEWContext* SoGLContext::glewGetCurrentContext()
{
  return dazeridodeda::glewGetContext();
}

SoEGLEWContext* SoGLContext::glewGetCurrentContextNative()
{
  return dazeridodeda::eglewGetContext();
}
