// EGL helpers, pixel formats, loader tables, the capability probe and the OpenGL context.
#include "GLTestSupport.h"

#include "context/GL/ContextGL.h"
#include "renderer/GL/RendererGL46.h"
#include "utils/GL/Format.h"

#include <DazeriDodeda/DazeriDodeda.h>

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <thread>

using namespace dazeridodeda;
using dazeridodeda::test::CurrentContext;
using dazeridodeda::test::LogCapture;
using dazeridodeda::test::ScopedPreferences;
using quillon::helper::SbGraphicsCapabilities;

namespace
{
constexpr uint8_t multithreadedShared = CONTEXT_FLAG_MULTITHREADED | CONTEXT_FLAG_SHARED;

EGLint configAttrib(void* display, void* config, EGLint attribute)
{
  EGLint value = -1;
  eglGetConfigAttrib(display, config, attribute, &value);
  return value;
}
} // namespace

// Context attributes.

TEST(ContextHelper, MapsAttributesToEglValues)
{
  using utils::ContextHelper;
  EXPECT_EQ(ContextHelper::getAttribId(ContextHelper::CONTEXT_MAJOR_VERSION), 0x3098);
  EXPECT_EQ(ContextHelper::getAttribId(ContextHelper::CONTEXT_MINOR_VERSION), 0x30FB);
  EXPECT_EQ(ContextHelper::getAttribId(ContextHelper::CONTEXT_LAYER_PLANE), 0);
  EXPECT_EQ(ContextHelper::getAttribId(ContextHelper::CONTEXT_FLAGS), 0);
  EXPECT_EQ(ContextHelper::getAttribId(ContextHelper::CONTEXT_PROFILE_MASK), 0x30FD);
  EXPECT_EQ(ContextHelper::getAttribId(9), 0);
  EXPECT_EQ(ContextHelper::getContextFlagId(ContextHelper::CONTEXT_DEBUG_BIT), 0x31B0);
  EXPECT_EQ(ContextHelper::getContextFlagId(ContextHelper::CONTEXT_FORWARD_COMPATIBLE_BIT), 0x31B1);
  EXPECT_EQ(ContextHelper::getContextFlagId(2), 0);
  EXPECT_EQ(ContextHelper::getProfileMaskId(ContextHelper::CONTEXT_CORE_PROFILE_BIT), 1);
  EXPECT_EQ(ContextHelper::getProfileMaskId(ContextHelper::CONTEXT_COMPATIBILITY_PROFILE_BIT), 2);
  EXPECT_EQ(ContextHelper::getProfileMaskId(-1), 0);
  EXPECT_EQ(ContextHelper::getListEndAttrib(), 0x3038);
}

TEST(ContextGLAttributes, WithoutCoreProfileNameNoVersionAndAddTheDebugPair)
{
  ContextGL plain(CONTEXT_FLAG_SHARED);
  EXPECT_EQ(plain.getContextAttribs(4, 6), std::vector<int>{EGL_NONE});
  EXPECT_EQ(plain.getContextAttribs(4, 6), plain.getContextAttribs(4, 1));
  ContextGL debug(CONTEXT_FLAG_SHARED | CONTEXT_FLAG_DEBUG);
  EXPECT_EQ(debug.getContextAttribs(4, 6), (std::vector<int>{EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE, EGL_NONE}));
}

// Pixel formats.

TEST(PixelFormat, DefaultCriteriaBuildTheEglConfigList)
{
  const utils::GL::Format format;
  EXPECT_EQ(utils::GL::getPixelFormatAttribs(format),
            (std::vector<int>{EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                              EGL_COLOR_BUFFER_TYPE, EGL_RGB_BUFFER, EGL_BUFFER_SIZE, 32, EGL_RED_SIZE, 8,
                              EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24,
                              EGL_STENCIL_SIZE, 8, EGL_LEVEL, 0, EGL_NONE}));

  utils::GL::Format reduced;
  reduced.setAlphaEnabled(false);
  reduced.setDepthEnabled(false);
  reduced.setStencilBufferEnabled(false);
  reduced.setRgbEnabled(false);
  EXPECT_EQ(utils::GL::getPixelFormatAttribs(reduced),
            (std::vector<int>{EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_DEPTH_SIZE,
                              0, EGL_STENCIL_SIZE, 0, EGL_LEVEL, 0, EGL_NONE}));
  reduced.setRgbEnabled(true);
  const std::vector<int> noAlpha = utils::GL::getPixelFormatAttribs(reduced);
  EXPECT_EQ(noAlpha[7], 24); // buffer size without the alpha bits
  EXPECT_EQ(noAlpha[15], 0); // alpha size

  EXPECT_EQ(utils::GL::getPixelFormatAttribs(utils::GL::Format::getDefaultOverlayFormat())[21], 1); // EGL_LEVEL
}

TEST(PixelFormat, ActivationTakesTheConfigAndItsAttributes)
{
  const utils::RenderingWindow window(SbVec2i32(1, 1));
  utils::GL::Format format(window.getDisplay());
  format.setDoubleBuffersEnabled(true);
  format.setStereoEnabled(true);
  format.setAccumBufferEnabled(true);
  ASSERT_TRUE(format.activate());
  void* const config = format.getVisualInfo();
  ASSERT_NE(config, nullptr);
  EXPECT_FALSE(format.hasDoubleBuffers());
  EXPECT_FALSE(format.hasStereo());
  EXPECT_FALSE(format.hasAccumBuffer());
  EXPECT_EQ(format.getAccumBufferBits(), 0);
  EXPECT_EQ(format.getRedBits(), configAttrib(format.getDisplay(), config, EGL_RED_SIZE));
  EXPECT_EQ(format.getDepthBits(), configAttrib(format.getDisplay(), config, EGL_DEPTH_SIZE));
  EXPECT_EQ(format.getStencilBufferBits(), configAttrib(format.getDisplay(), config, EGL_STENCIL_SIZE));
  EXPECT_EQ(format.getVisualInfoId(), configAttrib(format.getDisplay(), config, EGL_NATIVE_VISUAL_ID));
  EXPECT_TRUE(format.isAvailable());

  const utils::GL::Format copy(format);
  EXPECT_EQ(copy.getVisualInfo(), config);
  EXPECT_EQ(copy.getVisualInfoId(), format.getVisualInfoId());

  // Matching criteria forget the config; plane and display do not.
  utils::GL::Format keeps(format);
  keeps.setPlane(0);
  keeps.setDisplay(format.getDisplay());
  EXPECT_EQ(keeps.getVisualInfo(), config);
  utils::GL::Format forgets(format);
  forgets.setRedBits(5);
  EXPECT_EQ(forgets.getVisualInfo(), nullptr);
  EXPECT_EQ(forgets.getVisualInfoId(), 0);
}

TEST(PixelFormat, SetVisualInfoNeedsADisplayAndNullOnlyForgets)
{
  const utils::RenderingWindow window(SbVec2i32(1, 1));
  utils::GL::Format activated(window.getDisplay());
  ASSERT_TRUE(activated.activate());
  void* const config = activated.getVisualInfo();

  utils::GL::Format noDisplay;
  noDisplay.setRedBits(3);
  noDisplay.setVisualInfo(config);
  EXPECT_EQ(noDisplay.getVisualInfo(), nullptr);
  EXPECT_EQ(noDisplay.getRedBits(), 3);

  const int id = activated.getVisualInfoId();
  activated.setVisualInfo(nullptr);
  EXPECT_EQ(activated.getVisualInfo(), nullptr);
  EXPECT_EQ(activated.getVisualInfoId(), id);
}

TEST(PixelFormat, NoMatchingConfigFailsWithTheMessage)
{
  LogCapture capture;
  const utils::RenderingWindow window(SbVec2i32(1, 1));
  utils::GL::Format format(window.getDisplay());
  format.setRedBits(64); // no config has that many bits
  EXPECT_FALSE(format.isAvailable());
  EXPECT_FALSE(format.activate());
  EXPECT_EQ(format.getVisualInfo(), nullptr);
  bool isExact = true;
  utils::GL::Format noDisplay;
  EXPECT_FALSE(utils::GL::getNearestPixelFormat(noDisplay, isExact));
  EXPECT_FALSE(isExact);
  EXPECT_EQ(capture.count("Unable to get pixel format. Error: "), 2u);
  EXPECT_NE(capture.text().find("Unable to initialize EGL using eglInitialize. Error: "), std::string::npos);

  unsigned major = 7, minor = 7;
  utils::GL::Format::readSystemVersion(major, minor);
  EXPECT_EQ(major + minor, 0u);
  utils::GL::Format::setOpenglAttributes(window.getDisplay(), 0, nullptr, nullptr);
  EXPECT_NE(capture.text().find("The function setOpenglAttributes is not available on this platform!"),
            std::string::npos);
}

// Free EGL helpers and the one-time set-up.

TEST(EglHelpers, ContextsAreMadeCurrentReleasedAndDestroyed)
{
  LogCapture capture;
  {
    CurrentContext context;
    ASSERT_TRUE(context.isCurrent());
    EXPECT_EQ(utils::GL::getCurrentContext(), context.context());
    EXPECT_EQ(utils::GL::getCurrentDisplay(), context.display());
    EXPECT_EQ(utils::GL::getCurrentDrawable(), EGL_NO_SURFACE);
    EXPECT_TRUE(utils::GL::isValidDisplay(context.display()));
    EXPECT_FALSE(utils::GL::isValidDisplay(nullptr));
    EXPECT_EQ(utils::GL::getWindowVisualInfo(context.display(), EGL_NO_SURFACE), nullptr);
    EXPECT_NE(capture.text().find("Unable to query EGLSurface. Error: "), std::string::npos);
  }
  EXPECT_EQ(utils::GL::getCurrentContext(), EGL_NO_CONTEXT);
  const utils::RenderingWindow window(SbVec2i32(1, 1));
  int bogus = 0;
  EXPECT_FALSE(utils::GL::destroyContext(window.getDisplay(), &bogus));
  EXPECT_FALSE(utils::GL::makeCurrent(window.getDisplay(), nullptr, &bogus));
  EXPECT_NE(capture.text().find("Unable to destroy the EGL context. Error: "), std::string::npos);
  EXPECT_NE(capture.text().find("Unable to make the EGL context current. Error: "), std::string::npos);
}

TEST(EglHelpers, OneTimeSetUpLeavesTheSharedDisplayToTheOtherContexts)
{
  // A context of the process lives on the default display, not current, while the loader is
  // set up through a temporary context: the display must stay initialised for it.
  const utils::RenderingWindow window(SbVec2i32(1, 1));
  void* const display = window.getDisplay();
  void* const context = utils::GL::createContextAttribs(display, window.getFormat().getVisualInfo(), nullptr,
                                                        true, {});
  ASSERT_NE(context, nullptr);
  utils::GL::detail::resetGlewInitialized();
  ASSERT_TRUE(utils::GL::initializeGlew());
  EXPECT_EQ(utils::GL::getCurrentContext(), EGL_NO_CONTEXT) << "the temporary context must be released";
  EXPECT_EQ(utils::GL::GlewContextTables::size(), 0u) << "the temporary context's loader table must go";
  EXPECT_NE(eglQueryString(display, EGL_VENDOR), nullptr) << "display terminated: " << eglGetError();
  ASSERT_TRUE(utils::GL::makeCurrent(display, nullptr, context));
  glClearColor(0, 0, 0, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(utils::GL::initializeGlew()); // set up: returns at once
  EXPECT_EQ(utils::GL::getCurrentContext(), context);
  utils::GL::makeCurrent(display, nullptr, nullptr);
  EXPECT_TRUE(utils::GL::destroyContext(display, context));
}

TEST(EglHelpers, SetUpWithACurrentContextKeepsIt)
{
  CurrentContext context;
  ASSERT_TRUE(context.isCurrent());
  utils::GL::detail::resetGlewInitialized();
  EXPECT_TRUE(utils::GL::initializeGlew());
  EXPECT_EQ(utils::GL::getCurrentContext(), context.context());
}

TEST(LoaderTables, AreKeptPerThreadAndContext)
{
  CurrentContext context;
  ASSERT_TRUE(context.isCurrent());
  SoGLGlew* const table = ContextGL::getGlewContextInfo();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->getNativeContext(), context.context());
  EXPECT_EQ(initGlewForCurrentContext(), table);
  EXPECT_EQ(glewGetContext(), table->glewGetContextIV());
  EXPECT_EQ(eglewGetContext(), table->glewGetContextNativeIV());
  EXPECT_GE(glewGetContext()->majorVersion, 4);

  std::thread other([&] {
    ContextGL::destroyContext(context.context()); // a thread that never asked: nothing happens
    EXPECT_EQ(utils::GL::GlewContextTables::size(), 0u);
  });
  other.join();
  int unknown = 0;
  const size_t before = utils::GL::GlewContextTables::size();
  ContextGL::destroyContext(&unknown);
  EXPECT_EQ(utils::GL::GlewContextTables::size(), before);
  ContextGL::destroyContext(context.context());
  EXPECT_EQ(utils::GL::GlewContextTables::size(), before - 1);
}

// Capability probe.

TEST(CapabilityProbe, VendorRulesAndVersionThresholds)
{
  struct Case
  {
    const char* vendor;
    int major, minor;
    const char* vendorName;
    bool s3tc;
    bool renderer46;
  };
  const Case cases[] = {
      {"NVIDIA Corporation", 4, 6, "GPU_NVIDIA", true, true},
      {"ATI Technologies Inc.", 4, 3, "GPU_ATI", true, true},
      {"Intel", 4, 2, "GPU_INTEL", false, false},
      {"Mesa", 4, 5, "GPU_MESA", false, true},
      {"Imaginary Graphics", 4, 1, "UNCHANGED", true, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.vendor);
    GLContextInfo info;
    info.vendor = c.vendor;
    info.renderer = "a renderer";
    info.majorVersion = c.major;
    info.minorVersion = c.minor;
    info.extensions = {"GL_EXT_texture_compression_s3tc", "GL_NVX_gpu_memory_info"};
    info.maxComputeWorkGroupSize[2] = 64;
    SbGraphicsCapabilities caps;
    caps.vendor = "UNCHANGED";
    ContextGL::fillGraphicsCapabilities(info, "GL", caps);
    EXPECT_EQ(caps.vendor, SbString(c.vendorName));
    EXPECT_EQ(caps.version, c.major * 100 + c.minor * 10);
    EXPECT_EQ(bool(caps.textureCompressionS3tc), c.s3tc);
    EXPECT_EQ(ContextGL::usesRendererGL46(caps), c.renderer46);
    EXPECT_EQ(bool(caps.shaderDrawID), c.major * 10 + c.minor >= 46);
    EXPECT_EQ(caps.minGLSLVersion, c.major * 10 + c.minor >= 46 ? 460 : 410);
    EXPECT_EQ(bool(caps.shaderImageSize), c.major * 10 + c.minor >= 43);
    EXPECT_TRUE(caps.gpuMemoryInfoNVX);
    EXPECT_FALSE(caps.meminfoATI);
    EXPECT_TRUE(caps.textureCompressionConversion);
    EXPECT_EQ(caps.renderer, SbString("a renderer"));
    EXPECT_EQ(caps.maxComputeWorkGroupSize[2], 64);
    EXPECT_EQ(caps.apiName, SbString("OPENGL"));
  }
}

TEST(CapabilityProbe, ProfileOldVersionsAndTheGL41Preference)
{
  LogCapture capture;
  GLContextInfo info;
  info.majorVersion = 3;
  info.minorVersion = 3;
  info.profileMask = 0;
  info.extensions = {"GL_ARB_gpu_shader_fp64"};
  SbGraphicsCapabilities caps;
  ContextGL::fillGraphicsCapabilities(info, "GL", caps);
  EXPECT_EQ(caps.profile, 2);
  EXPECT_TRUE(caps.lineStipple);
  EXPECT_TRUE(caps.gpuShaderFp64);   // from the extension below 4.0
  EXPECT_FALSE(caps.shaderAtomicCounters);
  EXPECT_NE(capture.text().find(
                "Quillon 10 requires at least OpenGL 4.1 support while this device only supports OpenGL version 3.3"),
            std::string::npos);

  info.majorVersion = 4;
  info.minorVersion = 6;
  info.profileMask = 1; // core
  ContextGL::fillGraphicsCapabilities(info, "GL41", caps);
  EXPECT_EQ(caps.version, 410);
  EXPECT_EQ(caps.profile, 1);
  EXPECT_FALSE(caps.lineStipple);
  EXPECT_FALSE(caps.shaderDrawID);
  EXPECT_FALSE(ContextGL::usesRendererGL46(caps));
}

// The OpenGL context on this machine.

TEST(ContextGLOnThisMachine, DefaultPicksTheGL46RendererAndMesaCapabilities)
{
  dazeridodeda::init();
  ContextGL context(multithreadedShared);
  EXPECT_FALSE(context.isValid());
  context.initialize();
  ASSERT_TRUE(context.isValid());
  EXPECT_TRUE(context.isMultithreaded());
  const SbGraphicsCapabilities& caps = context.getGraphicsCapabilities();
  EXPECT_EQ(caps.version, 450);
  EXPECT_EQ(caps.vendor, SbString("GPU_MESA"));
  EXPECT_EQ(caps.profile, 2);
  EXPECT_FALSE(caps.textureCompressionS3tc);
  EXPECT_GT(caps.maxTextureSize, 0);
  EXPECT_NE(dynamic_cast<RendererGL46*>(context.getRenderer()), nullptr);
  EXPECT_EQ(utils::GL::getCurrentContext(), EGL_NO_CONTEXT) << "the caller's thread had no context";
  void* const native = context.getContext();
  RendererBase* const renderer = context.getRenderer();
  context.initialize(); // again: nothing new is made
  EXPECT_EQ(context.getContext(), native);
  EXPECT_EQ(context.getRenderer(), renderer);
}

TEST(ContextGLOnThisMachine, RendererPreferenceGL41InAnyCaseGivesTheGL41Renderer)
{
  for (const char* type : {"GL41", "gl41"})
  {
    SCOPED_TRACE(type);
    LogCapture capture;
    ScopedPreferences preferences({{"QLN_DAZERIDODEDA_RENDERER", type}});
    ContextGL context(multithreadedShared);
    context.initialize();
    ASSERT_TRUE(context.isValid());
    EXPECT_EQ(context.getGraphicsCapabilities().version, 410);
    EXPECT_NE(dynamic_cast<RendererGL41*>(context.getRenderer()), nullptr);
    EXPECT_EQ(dynamic_cast<RendererGL46*>(context.getRenderer()), nullptr);
    EXPECT_EQ(capture.text().find("Unknown render engine"), std::string::npos);
  }
}

TEST(ContextGLOnThisMachine, UnknownRendererWarnsAndFallsBackToTheVersionRule)
{
  LogCapture capture;
  ScopedPreferences preferences({{"QLN_DAZERIDODEDA_RENDERER", "GL46"}});
  ContextGL context(CONTEXT_FLAG_SHARED);
  context.initialize();
  EXPECT_NE(capture.text().find("Unknown render engine GL46, falling back to GL."), std::string::npos);
  EXPECT_NE(dynamic_cast<RendererGL46*>(context.getRenderer()), nullptr);
  EXPECT_FALSE(context.isMultithreaded());
}

TEST(ContextGLOnThisMachine, CapabilitiesBeforeInitialisationLeaveNoContextAndRestoreTheCaller)
{
  CurrentContext caller;
  ASSERT_TRUE(caller.isCurrent());
  ContextGL context(CONTEXT_FLAG_SHARED);
  const SbGraphicsCapabilities& caps = context.getGraphicsCapabilities();
  EXPECT_EQ(caps.apiName, SbString("OPENGL"));
  EXPECT_GE(caps.version, 410);
  EXPECT_FALSE(context.isValid());
  EXPECT_EQ(utils::GL::getCurrentContext(), caller.context());
}

TEST(ContextGLOnThisMachine, SingleThreadedBindSavesAndRestoresTheCallersBinding)
{
  CurrentContext caller;
  ASSERT_TRUE(caller.isCurrent());
  ContextGL context(CONTEXT_FLAG_SHARED);
  context.initialize();
  ASSERT_TRUE(context.isValid());
  EXPECT_EQ(utils::GL::getCurrentContext(), caller.context());
  ASSERT_TRUE(context.bind());
  EXPECT_EQ(utils::GL::getCurrentContext(), context.getContext());
  context.unbind();
  EXPECT_EQ(utils::GL::getCurrentContext(), caller.context());

  // Nothing current at bind(): nothing current after unbind().
  utils::GL::makeCurrent(caller.display(), nullptr, nullptr);
  ASSERT_TRUE(context.bind());
  context.unbind();
  EXPECT_EQ(utils::GL::getCurrentContext(), EGL_NO_CONTEXT);
}
