// Module entry, banner and the GL wrapper library handle.
#include "GLLayerTestSupport.h"

#include <Quillon/SoGLBufferObject.h>
#include <Quillon/SoGLExtension.h>
#include <Quillon/SoLibQuillonGLWrapper.h>
#include <Quillon/SoModule.h>

TEST(SoQuillonGLTest, InitAndFinishAreCounted)
{
  ASSERT_TRUE(SoQuillonGL::isInitialized()); // by the test environment
  const SoType type = SoGLBufferObject::getClassTypeId();
  SoQuillonGL::init();
  EXPECT_EQ(SoGLBufferObject::getClassTypeId(), type) << "classes registered once";
  SoQuillonGL::finish();
  EXPECT_TRUE(SoQuillonGL::isInitialized());
  EXPECT_TRUE(SoGLExtension::isInitialized());
  EXPECT_FALSE(SoGLBufferObject::getClassTypeId().isBad());
}

TEST(SoQuillonGLTest, BannerNamesTheLibrary)
{
  const SoModule* module = SoModule::findModule("libqor_quillon_gl.so");
  ASSERT_NE(module, nullptr);
  EXPECT_STREQ(module->getVersion().getString(), "10.19.0.0");
  EXPECT_STREQ(module->getPlatform().getString(), "Linux");
}

TEST(SoLibQuillonGLWrapperTest, WithoutWrapperEntryPointsComeFromEgl)
{
  EXPECT_EQ(SoLibQuillonGLWrapper::instance(false), nullptr);
  EXPECT_FALSE(SoLibQuillonGLWrapper::isAvailable());
  for (const char* name : {"glGenBuffers", "glClear", "eglCreateContext"})
  {
    EXPECT_EQ(SoLibQuillonGLWrapper::getProcAddress(name), reinterpret_cast<void*>(eglGetProcAddress(name))) << name;
    EXPECT_NE(SoLibQuillonGLWrapper::getProcAddress(name, true), nullptr) << name;
  }
  SoLibQuillonGLWrapper::finish(); // no user: nothing happens
  EXPECT_FALSE(SoLibQuillonGLWrapper::isAvailable());
}
