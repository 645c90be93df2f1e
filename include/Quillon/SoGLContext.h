#pragma once
// The toolkit's handle on one native OpenGL context (an EGL context on this platform).
//
// Wrappers are reference counted (ref()/unref(); the destructor is protected) and registered
// in a process-wide list, in creation order, each with a unique id starting at 1. Each
// thread keeps a stack of the wrappers it bound: bind() pushes and makes current, unbind()
// pops the wrapper's own entry and makes the previous valid one current again.
// getCurrent() answers from the top of that stack, or adopts a native context that was made
// current behind the layer's back (it then creates a wrapper of its own and holds one
// reference on it until the native context is destroyed).
//
// Destruction of a native context by eglDestroyContext or glXDestroyContext, from any module
// of the process, is intercepted (preference "QLN_ENABLE_GL_CONTEXT_HOOKS", default true):
// every wrapper of it is removed from the list and invalidated, unbound from the calling
// thread, taken off every thread's stack, and adopted wrappers are released.
//
// Preferences read by initClass(): "JX_CHECK_CONTEXT" (0), "QLN_COMPAT_CONTEXT_80" (0),
// "QLN_SHARE_LISTS" (unset: AGGRESSIVE; "0...": DISABLED; "1...": CONSERVATIVE); at each
// native context creation "QLN_ENABLE_CONTEXT_SHARING" (true); once "QLN_ENABLE_MESA_RENDERING"
// (false). Failures are posted through SoDebugError; only assertContext() throws.

#include <Quillon/SbGlContextHelper.h>
#include <Quillon/SbString.h>
#include <Quillon/SbStringList.h>
#include <Quillon/SoDeviceContext.h>
#include <Quillon/SoGLFormat.h>

#include <vector>

class SbGPUCapabilities;
class SbThreadSpinlock;
struct SoGLEWContext;
struct SoEGLEWContext;

class SoGLContext : public SoDeviceContext
{
public:
  enum SharedGroupPolicy
  {
    DISABLED = 0,
    CONSERVATIVE = 1,
    AGGRESSIVE = 2
  };
  enum GPUVendorType
  {
    GPU_TYPE_NOT_INITIALIZED = -1,
    GPU_NVIDIA = 0,
    GPU_ATI = 1,
    GPU_INTEL = 2,
    GPU_FIREPRO_MAC = 3
  };
  // A share group is looked for among the sharable wrappers of one display.
  typedef SbGlContextHelper::Display SharedGroupDescription;

  static void initClass();
  static void exitClass();

  // A new native context on the display, config and drawable of the current wrapper (or of
  // the calling thread's hidden window when none is current), sharing with it when asked.
  explicit SoGLContext(bool shared);
  // A new native context with the format and drawable of 'context', sharing with it when asked.
  SoGLContext(SoGLContext* context, bool shared);
  // Wraps a native context made elsewhere; the wrapper does not own it.
  SoGLContext(SbGlContextHelper::Display display, SbGlContextHelper::VisualInfo visualInfo,
              SbGlContextHelper::Drawable drawable, SbGlContextHelper::GLContext context);
  SoGLContext(const SoGLFormat& format, SbGlContextHelper::GLContext context, SbGlContextHelper::Drawable drawable);
  // A new native context on the given display, config and drawable; when 'shared', shares
  // with a sharable wrapper of the same display.
  SoGLContext(SbGlContextHelper::Display display, SbGlContextHelper::VisualInfo visualInfo,
              SbGlContextHelper::Drawable drawable, bool shared);
  SoGLContext(const SoGLFormat& format, SbGlContextHelper::Drawable drawable);
  // A new native context sharing with 'context', on 'drawable' (null: the drawable of 'context').
  SoGLContext(SoGLContext* context, const SoGLFormat& format, SbGlContextHelper::Drawable drawable);

  // Binding.
  void bind() override;
  void unbind() override;
  // Binds unless this wrapper is already the top of the calling thread's stack; true when
  // it bound it.
  virtual bool tryBind();
  // This wrapper is the top of the calling thread's stack.
  bool isBinded() const;

  // Current context.
  static SoGLContext* getCurrent(bool checkGLState = false);
  static SoGLContext* getActualCurrentContext(SoGLContext* supposed);
  bool isCurrent() const override;
  bool isValidForCurrent() const;
  // Throws std::runtime_error when context checking is on and this wrapper is neither current
  // nor shared with the current one.
  void assertContext() const;

  // Validity and sharing.
  virtual bool isValid() const;
  bool isCompatible(SoDeviceContext* other) const override;
  bool isSharedWith(const SoDeviceContext* other) const override;
  bool setSharedWith(SoDeviceContext* other) override;
  bool setSharedWith(SoGLContext* source);
  static SharedGroupPolicy getSharedGroupPolicy();

  // Invalidation.
  void invalidate();
  static void invalidateDrawable(SbGlContextHelper::Drawable drawable);
  static void invalidateDisplay(SbGlContextHelper::Display display);

  // Lookups (registration order).
  static SoGLContext* findGLContext(SbGlContextHelper::GLContext context);
  static SoGLContext* findSharedContext(SharedGroupDescription display);
  SoGLContext* findSharedContext() const;
  static SoGLContext* getContextFromId(int id);
  static SoGLContext* getContextFromSharedId(int sharedId);
  // The registered wrappers, in registration order (a copy).
  static std::vector<SoGLContext*> getContexts();

  // Accessors.
  int getId() const { return m_id; }
  SbGlContextHelper::GLContext getGLContext() const { return m_context; }
  SbGlContextHelper::Drawable getDrawable() const { return m_drawable; }
  SbGlContextHelper::Display getDisplay() const;
  SbGlContextHelper::VisualInfo getVisualInfo() const;
  const SoGLFormat& getFormat() const { return m_format; }
  void forceDisplay(const SbGlContextHelper::Display& display);
  void forceDrawable(const SbGlContextHelper::Drawable& drawable);
  void forceContext(SbGlContextHelper::GLContext context) { m_context = context; }
  void setUserData(void* data) { m_userData = data; }
  void* getUserData() const { return m_userData; }
  // Whether the destructor leaves the native context alive.
  void forceNoGLContextDelete(bool flag) { m_noOGLContextDelete = flag; }
  void setNoGLContextDelete() { m_noOGLContextDelete = true; }
  bool isThirdPartyContext() const { return m_thirdPartyContext; }
  static GPUVendorType getGPUVendorType();

  // Function tables of the render engine for the native current context.
  static SoGLEWContext* glewGetCurrentContext();
  static SoEGLEWContext* glewGetCurrentContextNative();

  // Information, capabilities and swap control.
  virtual SbString getInfos();
  SbString getDeviceName() const;
  SbStringList getSupportedExtensions();
  void printInformation();
  static void printCurrentContextInformation();
  static void printContextsInformation();
  const SbGPUCapabilities& getContextGraphicsCapabilities();
  static const SbGPUCapabilities& getGraphicsCapabilities();
  // Always false: the platform's swap is issued only when a drawable exists.
  bool swapBuffers();
  bool setVSyncEnabled(bool enabled);
  bool isVSyncEnabled();

  // The report of printInformation(), without posting it.
  SbString buildInformation();

protected:
  ~SoGLContext() override;

private:
  friend class SoGLContextHooks;
  friend class SoGLContextThreads;

  void initMembers();
  void registerContext();
  bool initContext(SoGLContext* source, bool shared);
  bool postInitContext();
  // Wraps a context made by the caller: registered, never deleted by this object.
  void adoptContext(SbGlContextHelper::GLContext context);
  void checkParameters(const char* source);
  void setSwapInterval(int interval);
  bool makeCurrentWithFallback(SbGlContextHelper::Display fallbackDisplay, SbGlContextHelper::Drawable fallbackDrawable);
  static SoGLContext* adoptCurrentContext();
  static void removeFromRegistry(SoGLContext* context);

  int m_id = 0;
  SbGlContextHelper::GLContext m_context = nullptr;
  SbGlContextHelper::Drawable m_drawable = nullptr;
  SbGlContextHelper::GLContext m_savedContextForDelete = nullptr;
  SoGLFormat m_format;
  void* m_userData = nullptr;
  bool m_noOGLContextDelete = false;
  bool m_drawableIsValid = true;
  bool m_displayIsValid = true;
  bool m_sharedObjectsRemoved = false;
  bool m_thirdPartyContext = false;
  bool m_isBeingDestroyed = false;
  SbGPUCapabilities* m_graphicCapabilities = nullptr;
};
