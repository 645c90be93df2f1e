// Extension queries, capabilities, information and swap control on llvmpipe.
#include "GLLayerTestSupport.h"

#include <Quillon/SbGPUCapabilities.h>
#include <Quillon/SoGLExtension.h>
#include <Quillon/SoGLWindow.h>
#include <Quillon/SoPreferences.h>
#include <Quillon/SoRef.h>

using namespace qlntest;

namespace
{
class GLExtensionTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_context = new SoGLContext(false);
    ASSERT_TRUE(m_context->isValid());
  }
  // Runs set-up again, so that preferences set by a test apply.
  static void restartExtensions()
  {
    SoGLExtension::exitClass();
    SoGLExtension::initClass();
  }
  SoRef<SoGLContext> m_context;
};
} // namespace

TEST_F(GLExtensionTest, AnswersWhatTheDriverReports)
{
  m_context->bind();
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  ASSERT_GT(count, 0);
  const char* listed = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, 0));
  EXPECT_TRUE(SoGLExtension::isAvailable(listed));
  EXPECT_TRUE(SoGLExtension::isAvailable("GL_ARB_texture_float"));
  EXPECT_TRUE(SoGLExtension::isAvailable("GL_VERSION_3_3"));
  EXPECT_FALSE(SoGLExtension::isAvailable("GL_NVX_gpu_memory_info")) << "llvmpipe is no NVIDIA driver";
  EXPECT_TRUE(SoGLExtension::isAvailable("EGL_KHR_surfaceless_context")) << "EGL extensions are asked too";
  EXPECT_FALSE(SoGLExtension::isAvailable("GL_QLN_no_such_extension"));
  SbStringList names = m_context->getSupportedExtensions();
  EXPECT_EQ(names.getLength(), count);
  EXPECT_EQ(names.findText(listed), 0);
  names.deleteAll();
  m_context->unbind();
}

TEST_F(GLExtensionTest, WithoutCurrentContextTheHiddenWindowAnswers)
{
  ASSERT_EQ(SoGLContext::getCurrent(false), nullptr);
  EXPECT_TRUE(SoGLExtension::isAvailable("GL_ARB_texture_float"));
  EXPECT_EQ(SoGLContext::getCurrent(false), nullptr) << "the hidden window's binding was released";
}

TEST_F(GLExtensionTest, NamesAreCheckedButStillAnswered)
{
  m_context->bind();
  ErrorCapture errors;
  EXPECT_FALSE(SoGLExtension::isAvailable(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(errors.posts().empty());
  EXPECT_FALSE(SoGLExtension::isAvailable("GL"));
  EXPECT_TRUE(errors.contains("malformed extension requested : \" GL\""));
  errors.clear();
  EXPECT_FALSE(SoGLExtension::isAvailable("GL_ARB_texture_float ")) << "answered for the name as given";
  EXPECT_EQ(errors.posts().size(), 1u) << "a blank makes the name malformed";
  m_context->unbind();
}

TEST_F(GLExtensionTest, DisabledListFromThePreferences)
{
  SoPreferences::setString("QLN_DISABLED_GL_EXTENSION_LIST", "GL_ARB_texture_float;GL_ARB_texture_rg");
  SoPreferences::setBool("QLN_USE_NPOT", FALSE);
  restartExtensions();
  m_context->bind();
  EXPECT_FALSE(SoGLExtension::isAvailable("GL_ARB_texture_float"));
  EXPECT_FALSE(SoGLExtension::isAvailable("GL_ARB_texture_rg"));
  EXPECT_FALSE(SoGLExtension::isAvailable("GL_ARB_texture_non_power_of_two"));
  EXPECT_TRUE(SoGLExtension::isAvailable("GL_ARB_vertex_buffer_object"));
  EXPECT_FALSE(SoGLExtension::hasFullFloat32TextureSupport()) << "needs GL_ARB_texture_float";
  m_context->unbind();
  SoPreferences::setValue("QLN_DISABLED_GL_EXTENSION_LIST", nullptr);
  SoPreferences::setValue("QLN_USE_NPOT", nullptr);
  restartExtensions();
  EXPECT_TRUE(SoGLExtension::isAvailable("GL_ARB_texture_float"));
}

TEST_F(GLExtensionTest, IdsAndPerContextCache)
{
  const int id = SoGLExtension::getExtID("GL_ARB_texture_rg");
  EXPECT_EQ(SoGLExtension::getExtID("GL_ARB_texture_rg"), id);
  EXPECT_EQ(SoGLExtension::getExtID("GL_ARB_texture_rg_other"), id + 1);

  m_context->bind();
  EXPECT_TRUE(SoGLExtension::extSupported(5, id));
  // Disabled now: context 5 keeps its cached answer, context 0 is never cached.
  SoGLExtension::disableExtension("GL_ARB_texture_rg");
  EXPECT_TRUE(SoGLExtension::extSupported(5, id));
  EXPECT_FALSE(SoGLExtension::extSupported(0, id));
  EXPECT_FALSE(SoGLExtension::extSupported(6, id));
  m_context->unbind();

  ErrorCapture errors;
  EXPECT_TRUE(SoGLExtension::extSupported(1, 1000));
  EXPECT_TRUE(errors.contains("Bad extension ID passed - you MUST use SoGLExtension::getExtID"));
  restartExtensions();
}

TEST_F(GLExtensionTest, CapabilitiesAreTheDriversValues)
{
  m_context->bind();
  GLint major = 0, minor = 0, mask = 0, samples = 0, max3D = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
  glGetIntegerv(GL_MAX_SAMPLES, &samples);
  glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &max3D);
  const SbString renderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  const auto& caps = static_cast<const quillon::helpers::SbOpenGLGraphicsExtensionCapabilities&>(
      m_context->getContextGraphicsCapabilities());
  EXPECT_EQ(caps.version, major * 100 + minor * 10);
  EXPECT_GE(caps.version, 410);
  EXPECT_EQ(caps.profile, mask == GL_CONTEXT_CORE_PROFILE_BIT            ? SbGPUCapabilities::CORE
                          : mask == GL_CONTEXT_COMPATIBILITY_PROFILE_BIT ? SbGPUCapabilities::COMPATIBILITY
                                                                         : SbGPUCapabilities::NO_PROFILE);
  EXPECT_EQ(caps.vendor, SbGPUCapabilities::UNKNOWN_GPU) << "Mesa is none of the three vendors";
  EXPECT_EQ(caps.renderer, renderer);
  EXPECT_TRUE(renderer.contains("llvmpipe"));
  EXPECT_EQ(caps.maxSamples, std::min(samples, 8));
  EXPECT_EQ(caps.max3DTextureSize, max3D);
  EXPECT_GT(caps.maxViewportSize[0], 0);
  EXPECT_EQ(caps.extensions.ARB_texture_compression_rgtc, 1u);
  EXPECT_EQ(caps.extensions.NVX_gpu_memory_info, 0u);
  EXPECT_EQ(&m_context->getContextGraphicsCapabilities(), &caps) << "filled once";
  EXPECT_EQ(SoGLExtension::hasFullFloat32TextureSupport(), max3D >= 2048);
  m_context->unbind();

  const SbGPUCapabilities& process = SoGLContext::getGraphicsCapabilities();
  EXPECT_EQ(process.version, caps.version);
  EXPECT_EQ(SoGLContext::getCurrent(false), nullptr) << "the temporary context is gone";
}

TEST_F(GLExtensionTest, SwapControlIsRefusedCleanlyWithoutSurface)
{
  EXPECT_EQ(m_context->getDrawable(), nullptr);
  EXPECT_FALSE(m_context->swapBuffers());
  EXPECT_FALSE(m_context->setVSyncEnabled(true));
  EXPECT_FALSE(m_context->isVSyncEnabled());
  EXPECT_EQ(SoGLContext::getCurrent(false), nullptr) << "the checks bind and unbind";
  EXPECT_EQ(eglGetError(), EGL_SUCCESS);
}

TEST_F(GLExtensionTest, InformationReport)
{
  const SbString infos = m_context->getInfos();
  EXPECT_TRUE(infos.startsWith("SoGLContext ("));
  EXPECT_TRUE(infos.endsWith(")"));

  const SbString report = m_context->buildInformation();
  SbString firstLine;
  firstLine.sprintf("SoGLContext: Id: %d, SharedId: %d\n", m_context->getId(), m_context->getSharedId());
  EXPECT_TRUE(report.startsWith(firstLine)) << report.getString();
  EXPECT_TRUE(report.contains("\tGL attributes:\n"));
  EGLint red = 0, depth = 0;
  eglGetConfigAttrib(m_context->getDisplay(), m_context->getVisualInfo(), EGL_RED_SIZE, &red);
  eglGetConfigAttrib(m_context->getDisplay(), m_context->getVisualInfo(), EGL_DEPTH_SIZE, &depth);
  SbString attributes;
  attributes.sprintf("\t\t\tRed bits: %d\n", red);
  EXPECT_TRUE(report.contains(attributes)) << report.getString();
  attributes.sprintf("\t\t\tDepth bits: %d\n", depth);
  EXPECT_TRUE(report.contains(attributes));
  EXPECT_TRUE(report.contains("\tRenderer: llvmpipe"));
  EXPECT_EQ(SoGLContext::getCurrent(false), nullptr);

  // A wrapper that cannot be bound.
  m_context->invalidate();
  ErrorCapture errors;
  const SbString unbound = m_context->buildInformation();
  EXPECT_TRUE(unbound.contains("\t\t\tNOT AVAILABLE, cannot bind the context\n") ||
              unbound.endsWith("\tGL attributes:\n"))
      << unbound.getString();
  EXPECT_FALSE(unbound.contains("Red bits"));
}
