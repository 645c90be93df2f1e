// The core-profile context and the other once-per-process preferences, set before anything reads
// them: the 4.6 request fails on this machine and the 4.1 request gives a core context.
#include "GLTestSupport.h"

#include "context/GL/ContextGL.h"
#include "renderer/GL/RendererGL46.h"
#include "renderer/GL/DebugGroupGL.h"
#include "renderer/GL/TranslatorGL.h"

#include <DazeriDodeda/DazeriDodeda.h>

#include <gtest/gtest.h>

using namespace dazeridodeda;
using dazeridodeda::test::CurrentContext;
using dazeridodeda::test::LogCapture;

namespace
{
const bool preferencesSet = [] {
  SoPreferences::setValue("QLN_DAZERIDODEDA_USE_GLCORE", "1");
  SoPreferences::setValue("QLN_DAZERIDODEDA_GRAPHICS_DEBUG_VERBOSE_LEVEL", "1");
  SoPreferences::setValue("QLN_DAZERIDODEDA_GLDEBUG_GROUP", "1");
  return true;
}();
} // namespace

TEST(CoreProfile, AttributeListsNameVersionAndProfile)
{
  ASSERT_TRUE(preferencesSet);
  ContextGL context(CONTEXT_FLAG_SHARED);
  EXPECT_EQ(context.getContextAttribs(4, 6),
            (std::vector<int>{EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 6, EGL_CONTEXT_OPENGL_PROFILE_MASK,
                              EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE}));
  EXPECT_NE(context.getContextAttribs(4, 6), context.getContextAttribs(4, 1));
}

TEST(CoreProfile, FallsBackToTheRequiredVersionAndReportsACoreContext)
{
  dazeridodeda::init();
  LogCapture capture;
  ContextGL context(CONTEXT_FLAG_SHARED);
  context.initialize();
  ASSERT_TRUE(context.isValid());
  const quillon::helper::SbGraphicsCapabilities& caps = context.getGraphicsCapabilities();
  EXPECT_EQ(caps.profile, 1);
  EXPECT_FALSE(caps.lineStipple);
  EXPECT_GE(caps.version, 410);
  EXPECT_LT(caps.version, 460) << "this machine offers no 4.6 core context";
  EXPECT_NE(capture.text().find("Unable to initialize EGLContext. Error: "), std::string::npos)
      << "the 4.6 request is tried first";
  EXPECT_EQ(dynamic_cast<RendererGL46*>(context.getRenderer()) != nullptr, caps.version >= 430);

  // The frame bracket of a core context: first-vertex convention, no point sprites.
  ASSERT_TRUE(context.bind());
  while (glGetError() != GL_NO_ERROR)
  {
  }
  context.getRenderer()->begin();
  GLint provoking = 0;
  glGetIntegerv(GL_PROVOKING_VERTEX, &provoking);
  EXPECT_EQ(provoking, GL_FIRST_VERTEX_CONVENTION);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "no compatibility-only state on a core context";
  context.unbind();
}

TEST(CoreProfile, ClampAddressModeBecomesClampToEdge)
{
  EXPECT_EQ(TranslatorGL::translateTextureAddress(TEX_ADDRESS_CLAMP), GLenum(GL_CLAMP_TO_EDGE));
  EXPECT_EQ(TranslatorGL::translateTextureAddress(TEX_ADDRESS_REPEAT), GLenum(GL_REPEAT));
}

TEST(DebugOutputLevel, OneDropsNotificationsOnly)
{
  LogCapture capture;
  GLDebugMessageCallback(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_OTHER, 1, GL_DEBUG_SEVERITY_NOTIFICATION, 0, "note",
                         nullptr);
  GLDebugMessageCallback(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_OTHER, 2, GL_DEBUG_SEVERITY_LOW, 0, "low", nullptr);
  GLDebugMessageCallback(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_OTHER, 3, 0x1234, 0, "odd", nullptr);
  EXPECT_EQ(capture.text().find("note"), std::string::npos);
  EXPECT_NE(capture.text().find("2: OTHER of LOW severity, raised from API: low"), std::string::npos);
  EXPECT_NE(capture.text().find("3: OTHER of UNKNOWN severity, raised from API: odd"), std::string::npos);
}

namespace
{
GLint groupDepthInside()
{
  DAZERIDODEDA_GL_DEBUG_GROUP("Suffix");
  GLint depth = 0;
  glGetIntegerv(GL_DEBUG_GROUP_STACK_DEPTH, &depth);
  return depth;
}
} // namespace

TEST(DebugGroups, WrapLabelledScopesWhenSwitchedOn)
{
  CurrentContext context({EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
                          EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE});
  ASSERT_TRUE(context.isCurrent());
  ASSERT_TRUE(DebugGroupGL::isEnabled());
  GLint depth = 0;
  glGetIntegerv(GL_DEBUG_GROUP_STACK_DEPTH, &depth);
  EXPECT_EQ(groupDepthInside(), depth + 1);
  GLint after = 0;
  glGetIntegerv(GL_DEBUG_GROUP_STACK_DEPTH, &after);
  EXPECT_EQ(after, depth);
  EXPECT_EQ(DebugGroupGL::label("virtual void dazeridodeda::RendererGL41::execute()", "RenderLoop"),
            "virtual void dazeridodeda::RendererGL41::execute() RenderLoop");
}
