#pragma once
// EGL helpers of the OpenGL back end, also used by the toolkit's OpenGL context layer for its
// own contexts. Displays, surfaces, contexts and configs are opaque pointers (EGLDisplay,
// EGLSurface, EGLContext, EGLConfig). Failures are logged with the EGL error code and reported
// by a false or null result; nothing throws.

#include <vector>

namespace dazeridodeda
{

struct ClearTargetProperties;
struct DepthStencilProperties;

// Versions the engine asks for first, and the least it can work with.
constexpr int PREFERRED_GL_MAJOR_VERSION = 4;
constexpr int PREFERRED_GL_MINOR_VERSION = 6;
constexpr int REQUIRED_GL_MAJOR_VERSION = 4;
constexpr int REQUIRED_GL_MINOR_VERSION = 1;

namespace utils
{
namespace GL
{

void* getCurrentContext();
void* getCurrentDisplay();
void* getCurrentDrawable();

bool isValidDisplay(void* display);

// The config of a surface (its EGL_CONFIG_ID chosen again); null on failure.
void* getWindowVisualInfo(void* display, void* surface);
void* getWindowVisualInfo(void* display, void* surface, int screen);
// Configs belong to their display: nothing to release.
void releaseVisualInfo(void* config);

void* createContext(void* display, void* config, void* shareContext, bool direct, int layer);
void* createContextAttribs(void* display, void* config, void* shareContext, bool direct,
                           const std::vector<int>& attribs);
bool destroyContext(void* display, void* context);
bool makeCurrent(void* display, void* surface, void* context);

// One-time set-up of EGL and the OpenGL function loader for the process; later calls only
// return true. Leaves every display it used initialised, since other contexts of the process
// may live on the same display.
bool initializeGlew();

// Clears the bound framebuffer as the record's clear flags say (colour, depth, stencil).
void clearCurrentFrameBuffer(const ClearTargetProperties& properties);
void setDepthParameters(const DepthStencilProperties& properties);

namespace detail
{
// Forgets the one-time set-up so that a test can run it again.
void resetGlewInitialized();
} // namespace detail

} // namespace GL

// Mappings of the context attributes to their EGL values (0 for none).
class ContextHelper
{
public:
  enum Attribs
  {
    CONTEXT_MAJOR_VERSION = 0,
    CONTEXT_MINOR_VERSION = 1,
    CONTEXT_LAYER_PLANE = 2,
    CONTEXT_FLAGS = 3,
    CONTEXT_PROFILE_MASK = 4
  };
  enum ContextFlags
  {
    CONTEXT_DEBUG_BIT = 0,
    CONTEXT_FORWARD_COMPATIBLE_BIT = 1
  };
  enum ProfileMasks
  {
    CONTEXT_CORE_PROFILE_BIT = 0,
    CONTEXT_COMPATIBILITY_PROFILE_BIT = 1
  };

  static int getAttribId(int attrib);
  static int getContextFlagId(int flag);
  static int getProfileMaskId(int mask);
  static int getListEndAttrib();
};

} // namespace utils
} // namespace dazeridodeda
