// SoGLContext on real EGL contexts: bind stacks, threads, adoption, share groups and the
// interception of contexts destroyed by the application.
#include "GLLayerTestSupport.h"

#include <Quillon/SoGLWindow.h>
#include <Quillon/SoPreferences.h>
#include <Quillon/SoRef.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <thread>

#include <dlfcn.h>

using namespace qlntest;

namespace
{
class GLContextTest : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_EQ(SoGLContext::getCurrent(false), nullptr) << "a context leaked from a previous test"; }
  void TearDown() override { EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT); }
};

// Waits for a future with a deadline, so that a hang fails the test.
template <class T>
T waitFor(std::future<T>& future)
{
  if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
  {
    ADD_FAILURE() << "thread did not finish in time";
    std::abort();
  }
  return future.get();
}
} // namespace

TEST_F(GLContextTest, NestedBindsRestoreEachOtherInOrder)
{
  SoRef<SoGLContext> a = new SoGLContext(false);
  SoRef<SoGLContext> b = new SoGLContext(false);
  SoRef<SoGLContext> c = new SoGLContext(false);
  ASSERT_TRUE(a->isValid() && b->isValid() && c->isValid());
  EXPECT_LT(a->getId(), b->getId());
  EXPECT_EQ(b->getId() + 1, c->getId());

  const SoRef<SoGLContext> order[] = {a, b, c};
  for (const auto& context : order)
  {
    context->bind();
    EXPECT_EQ(SoGLContext::getCurrent(true), context.ptr());
    EXPECT_EQ(eglGetCurrentContext(), context->getGLContext());
    EXPECT_TRUE(context->isBinded());
  }
  // Each unbind makes the one bound before current again, native context included.
  c->unbind();
  EXPECT_EQ(SoGLContext::getCurrent(true), b.ptr());
  EXPECT_EQ(eglGetCurrentContext(), b->getGLContext());
  b->unbind();
  EXPECT_EQ(SoGLContext::getCurrent(true), a.ptr());
  EXPECT_EQ(eglGetCurrentContext(), a->getGLContext());
  EXPECT_FALSE(a->tryBind()) << "already on top";
  a->unbind();
  EXPECT_EQ(SoGLContext::getCurrent(false), nullptr);
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

TEST_F(GLContextTest, UnbindPopsOnlyTheCallersOwnEntry)
{
  SoRef<SoGLContext> a = new SoGLContext(false);
  SoRef<SoGLContext> b = new SoGLContext(false);
  a->bind();
  b->bind();
  // Out of order: a leaves the stack, b stays bound and current.
  a->unbind();
  EXPECT_EQ(SoGLContext::getCurrent(true), b.ptr());
  EXPECT_EQ(eglGetCurrentContext(), b->getGLContext());
  b->unbind();
  EXPECT_EQ(SoGLContext::getCurrent(false), nullptr) << "a must not come back: its entry was popped";
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

TEST_F(GLContextTest, FourThreadsBindTheirOwnContextsAtOnce)
{
  constexpr int kThreads = 4;
  std::mutex mutex;
  std::condition_variable allBound;
  int bound = 0;
  std::vector<std::future<bool>> results;
  for (int t = 0; t < kThreads; ++t)
  {
    results.push_back(std::async(std::launch::async, [&, t]() {
      SoRef<SoGLContext> context = new SoGLContext(false);
      if (!context->isValid())
        return false;
      context->bind();
      {
        std::unique_lock<std::mutex> lock(mutex);
        ++bound;
        allBound.notify_all();
        if (!allBound.wait_for(lock, std::chrono::seconds(30), [&] { return bound == kThreads; }))
          return false;
      }
      // All four are current at once, each on its own thread.
      const GLubyte level = static_cast<GLubyte>(40 * (t + 1));
      const auto pixel = clearAndRead(level / 255.0f, 0, 0, 1);
      const bool ok = SoGLContext::getCurrent(true) == context.ptr() &&
                      eglGetCurrentContext() == context->getGLContext() && pixel[0] == level && pixel[3] == 255;
      context->unbind();
      return ok && SoGLContext::getCurrent(false) == nullptr;
    }));
  }
  for (auto& result : results)
    EXPECT_TRUE(waitFor(result));
}

TEST_F(GLContextTest, AdoptsAContextMadeCurrentByTheApplication)
{
  AppEglContext app;
  ASSERT_TRUE(app.makeCurrent());
  SoGLContext* adopted = SoGLContext::getCurrent();
  ASSERT_NE(adopted, nullptr);
  EXPECT_TRUE(adopted->isThirdPartyContext());
  EXPECT_EQ(adopted->getRefCount(), 1);
  EXPECT_EQ(adopted->getGLContext(), app.context());
  EXPECT_EQ(adopted->getDisplay(), app.display());
  EXPECT_NE(adopted->getVisualInfo(), nullptr) << "the config of a surfaceless context is found by its id";
  EXPECT_EQ(SoGLContext::getCurrent(), adopted) << "later calls return the same wrapper";

  // The application destroys its context: the adopted wrapper goes with it.
  const int id = adopted->getId();
  app.releaseCurrent();
  ASSERT_TRUE(app.destroy());
  EXPECT_EQ(SoGLContext::getContextFromId(id), nullptr);
  for (SoGLContext* context : SoGLContext::getContexts())
    EXPECT_NE(context->getId(), id);
  EXPECT_EQ(SoGLContext::getCurrent(false), nullptr);
}

TEST_F(GLContextTest, WrapsAnApplicationContextAndRendersThroughIt)
{
  AppEglContext app;
  SoRef<SoGLContext> wrapper = new SoGLContext(app.display(), app.config(), nullptr, app.context());
  ASSERT_TRUE(wrapper->isValid());
  EXPECT_FALSE(wrapper->isThirdPartyContext());
  wrapper->bind();
  const auto pixel = clearAndRead(0, 1, 0, 1);
  EXPECT_EQ(pixel[1], 255);
  wrapper->unbind();
}

TEST_F(GLContextTest, ShareGroupMembersSeeEachOthersObjects)
{
  SoRef<SoGLContext> first = new SoGLContext(true);
  SoRef<SoGLContext> second = new SoGLContext(first.ptr(), true);
  SoRef<SoGLContext> alone = new SoGLContext(first.ptr(), false);
  ASSERT_TRUE(first->isValid() && second->isValid() && alone->isValid());
  EXPECT_EQ(first->getSharedId(), second->getSharedId());
  EXPECT_NE(first->getSharedId(), alone->getSharedId());
  EXPECT_TRUE(second->isSharedWith(first.ptr()));
  EXPECT_TRUE(second->isCompatible(first.ptr()));
  EXPECT_FALSE(alone->isCompatible(first.ptr()));
  EXPECT_EQ(SoGLContext::getContextFromSharedId(second->getSharedId()), first.ptr()) << "first registered member";

  const std::array<unsigned char, 8> bytes = {1, 2, 3, 4, 250, 251, 252, 253};
  first->bind();
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, bytes.size(), bytes.data(), GL_STATIC_DRAW);
  glFinish();
  first->unbind();

  second->bind();
  std::array<unsigned char, 8> read{};
  EXPECT_TRUE(glIsBuffer(buffer));
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, read.size(), read.data());
  EXPECT_EQ(read, bytes);
  glDeleteBuffers(1, &buffer);
  second->unbind();

  alone->bind();
  EXPECT_FALSE(glIsBuffer(buffer)) << "an unshared context has objects of its own";
  alone->unbind();
}

TEST_F(GLContextTest, SharingSwitchedOffGivesAGroupOfItsOwn)
{
  SoPreferences::setBool("QLN_ENABLE_CONTEXT_SHARING", FALSE);
  SoRef<SoGLContext> first = new SoGLContext(false);
  SoRef<SoGLContext> second = new SoGLContext(first.ptr(), true);
  SoPreferences::setValue("QLN_ENABLE_CONTEXT_SHARING", nullptr);
  EXPECT_NE(first->getSharedId(), second->getSharedId());
}

TEST_F(GLContextTest, ContextDestroyedByTheApplicationInvalidatesItsWrappers)
{
  AppEglContext app;
  SoRef<SoGLContext> one = new SoGLContext(app.display(), app.config(), nullptr, app.context());
  SoRef<SoGLContext> two = new SoGLContext(app.display(), app.config(), nullptr, app.context());
  SoRef<SoGLContext> other = new SoGLContext(false);
  ASSERT_TRUE(one->isValid() && two->isValid());

  other->bind();
  one->bind();
  ASSERT_EQ(SoGLContext::getCurrent(true), one.ptr());
  ASSERT_TRUE(app.destroy());

  for (SoGLContext* wrapper : {one.ptr(), two.ptr()})
  {
    EXPECT_FALSE(wrapper->isValid());
    EXPECT_FALSE(isRegistered(wrapper));
    EXPECT_EQ(SoGLContext::getContextFromId(wrapper->getId()), nullptr);
    EXPECT_FALSE(wrapper->isBinded());
  }
  // The wrapper bound before comes back; nothing is left of the destroyed one.
  EXPECT_EQ(SoGLContext::getCurrent(true), other.ptr());
  EXPECT_EQ(eglGetCurrentContext(), other->getGLContext());
  EXPECT_TRUE(other->isValid());
  other->unbind();
  EXPECT_EQ(SoGLContext::getCurrent(false), nullptr);

  ErrorCapture errors;
  one->bind();
  EXPECT_TRUE(errors.contains("Trying to bind a context which has a drawable marked invalid"));
  EXPECT_EQ(SoGLContext::getCurrent(false), nullptr);
}

TEST_F(GLContextTest, ContextDestroyedWhileBoundOnAnotherThreadLeavesNoStackHoldingIt)
{
  AppEglContext app;
  SoRef<SoGLContext> wrapper = new SoGLContext(app.display(), app.config(), nullptr, app.context());
  ASSERT_TRUE(wrapper->isValid());

  std::promise<void> destroyed;
  std::shared_future<void> destroyedSignal = destroyed.get_future().share();
  std::promise<void> boundSignal;
  auto bound = boundSignal.get_future();
  auto worker = std::async(std::launch::async, [&]() {
    wrapper->bind();
    const bool wasBound = wrapper->isBinded();
    boundSignal.set_value();
    destroyedSignal.wait_for(std::chrono::seconds(30));
    // The destroyed context is still this thread's native one until released.
    eglMakeCurrent(app.display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    const bool stackCleared = !wrapper->isBinded() && SoGLContext::getCurrent(false) == nullptr;
    wrapper->unbind(); // releases the context lock this thread took
    return wasBound && stackCleared;
  });
  ASSERT_EQ(bound.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  ASSERT_TRUE(app.destroy());
  EXPECT_FALSE(wrapper->isValid());
  destroyed.set_value();
  EXPECT_TRUE(waitFor(worker));
}

TEST_F(GLContextTest, HookSwitchedOffLeavesWrappersAlone)
{
  SoPreferences::setBool("QLN_ENABLE_GL_CONTEXT_HOOKS", FALSE);
  SoGLContext::exitClass();
  SoGLContext::initClass();
  {
    AppEglContext app;
    SoRef<SoGLContext> wrapper = new SoGLContext(app.display(), app.config(), nullptr, app.context());
    ASSERT_TRUE(app.destroy());
    EXPECT_TRUE(wrapper->isValid());
    EXPECT_TRUE(isRegistered(wrapper.ptr()));
    wrapper->invalidate(); // the native context is gone: keep the wrapper from touching it
  }
  SoPreferences::setValue("QLN_ENABLE_GL_CONTEXT_HOOKS", nullptr);
  SoGLContext::exitClass();
  SoGLContext::initClass();
}

TEST_F(GLContextTest, ConstructorFailuresArePostedAndLeaveNoNativeContext)
{
  ErrorCapture errors;
  SoRef<SoGLContext> fromNull = new SoGLContext(static_cast<SoGLContext*>(nullptr), true);
  EXPECT_EQ(fromNull->getGLContext(), nullptr);
  EXPECT_TRUE(errors.contains("Error the specified context is NULL!"));

  errors.clear();
  AppEglContext app;
  SoRef<SoGLContext> wrapsNull = new SoGLContext(app.display(), app.config(), nullptr, nullptr);
  EXPECT_TRUE(errors.contains("Error the specified context is NULL."));
  EXPECT_TRUE(errors.contains("Error the context member of this object is NULL!"));
  EXPECT_FALSE(wrapsNull->isValid());

  errors.clear();
  const int before = SoGLContext::getContexts().empty() ? 0 : SoGLContext::getContexts().back()->getId();
  SoRef<SoGLContext> noDisplay = new SoGLContext(nullptr, nullptr, nullptr, false);
  EXPECT_TRUE(errors.contains("initContext: the function SbGlContextHelper::createContext returned NULL!"));
  EXPECT_TRUE(errors.contains("Error the Display attribute of this object is NULL!"));
  EXPECT_FALSE(isRegistered(noDisplay.ptr()));
  EXPECT_GT(noDisplay->getId(), before) << "a failed creation still takes an id";
}

TEST_F(GLContextTest, HiddenWindowIsPerThreadAndNotSharable)
{
  SoGLWindow* window = SoGLWindow::getInstance();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(SoGLWindow::getInstance(), window);
  ASSERT_NE(window->getContext(), nullptr);
  EXPECT_FALSE(window->getContext()->isSharable());
  EXPECT_EQ(window->getContext()->getDrawable(), nullptr);

  auto other = std::async(std::launch::async, []() {
    SoGLWindow* mine = SoGLWindow::getInstance();
    return std::make_pair(mine, mine != nullptr ? mine->getContext() : nullptr);
  });
  const auto otherWindow = waitFor(other);
  EXPECT_NE(otherWindow.first, window);

  // A context made with nothing current starts from the hidden window, in a group of its own.
  SoRef<SoGLContext> fromWindow = new SoGLContext(true);
  ASSERT_TRUE(fromWindow->isValid());
  EXPECT_NE(fromWindow->getSharedId(), window->getContext()->getSharedId());

  SoGLWindow::deleteInstance(); // not current: nothing changes
  EXPECT_EQ(SoGLWindow::getInstanceNoCreate(), window);
  ASSERT_TRUE(window->makeCurrent());
  EXPECT_TRUE(SoGLWindow::isCurrentContext());
  SoGLWindow::deleteInstance();
  EXPECT_EQ(SoGLContext::getCurrent(false), nullptr);
}

TEST_F(GLContextTest, AssertContextThrowsOnlyWhenCheckingIsOn)
{
  SoRef<SoGLContext> context = new SoGLContext(false);
  EXPECT_NO_THROW(context->assertContext());
  SoPreferences::setInt("JX_CHECK_CONTEXT", 1);
  SoGLContext::exitClass();
  SoGLContext::initClass();
  EXPECT_THROW(context->assertContext(), std::runtime_error);
  context->bind();
  EXPECT_NO_THROW(context->assertContext());
  context->unbind();
  SoPreferences::setValue("JX_CHECK_CONTEXT", nullptr);
  SoGLContext::exitClass();
  SoGLContext::initClass();
}

TEST_F(GLContextTest, ShareListsPreferenceZeroDisablesSharing)
{
  SoPreferences::setString("QLN_SHARE_LISTS", "0");
  SoGLContext::exitClass();
  SoGLContext::initClass();
  EXPECT_EQ(SoGLContext::getSharedGroupPolicy(), SoGLContext::DISABLED);
  SoRef<SoGLContext> first = new SoGLContext(false);
  SoRef<SoGLContext> second = new SoGLContext(first.ptr(), true);
  EXPECT_NE(first->getSharedId(), second->getSharedId());
  SoPreferences::setValue("QLN_SHARE_LISTS", nullptr);
  SoGLContext::exitClass();
  SoGLContext::initClass();
  EXPECT_EQ(SoGLContext::getSharedGroupPolicy(), SoGLContext::AGGRESSIVE);
}

TEST_F(GLContextTest, InvalidatedDisplayWithoutRescueLeavesTheGroup)
{
  SoRef<SoGLContext> first = new SoGLContext(false);
  SoRef<SoGLContext> second = new SoGLContext(first.ptr(), true);
  ASSERT_EQ(first->getSharedId(), second->getSharedId());
  const SbGlContextHelper::GLContext natives[] = {first->getGLContext(), second->getGLContext()};
  SoGLContext::invalidateDisplay(first->getDisplay());
  for (SoGLContext* context : {first.ptr(), second.ptr()})
  {
    EXPECT_FALSE(context->isValid());
    EXPECT_EQ(context->getSharedId(), -1) << "no other display to rescue it";
    EXPECT_EQ(SoGLContext::getContextFromId(context->getId()), nullptr);
  }
  ErrorCapture errors;
  first->bind();
  EXPECT_TRUE(errors.contains("Trying to bind a context which has a display marked invalid") ||
              errors.contains("Trying to bind a context which has a drawable marked invalid"));
  // An invalid display keeps the wrappers from destroying their contexts: the application does.
  for (SbGlContextHelper::GLContext native : natives)
    eglDestroyContext(eglGetDisplay(EGL_DEFAULT_DISPLAY), native);
  EXPECT_FALSE(isRegistered(first.ptr()));
  EXPECT_FALSE(isRegistered(second.ptr()));
  SoGLContext::invalidateDisplay(nullptr); // nothing
  SoGLContext::invalidateDrawable(nullptr);
}

TEST_F(GLContextTest, UnknownDeviceIndexFallsBackToTheDefaultDisplay)
{
  SoGLWindow::changeDisplay("7");
  EXPECT_STREQ(SoGLWindow::getDefaultDisplay().getString(), "7");
  SoGLWindow* window = SoGLWindow::getInstance();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->getContext(), nullptr);
  EXPECT_TRUE(window->getContext()->isValid());
  EXPECT_EQ(window->getContext()->getDisplay(), eglGetDisplay(EGL_DEFAULT_DISPLAY));
  SoGLWindow::changeDisplay("");
  EXPECT_NE(SoGLWindow::getInstance(), nullptr);
}

TEST_F(GLContextTest, LookupsFollowTheRegistry)
{
  SoRef<SoGLContext> context = new SoGLContext(false);
  EXPECT_EQ(SoGLContext::findGLContext(context->getGLContext()), context.ptr());
  EXPECT_EQ(SoGLContext::getContextFromId(context->getId()), context.ptr());
  EXPECT_EQ(SoGLContext::findSharedContext(nullptr), nullptr);
  ErrorCapture errors;
  EXPECT_EQ(SoGLContext::findGLContext(reinterpret_cast<void*>(0x1234)), nullptr);
  EXPECT_TRUE(errors.contains("The specified context doesn't exist in our list !!!"));
  context->invalidate(); // owning: keeps its handle, so it can still be destroyed... by the app
  EXPECT_EQ(SoGLContext::getContextFromId(context->getId()), nullptr) << "invalid wrappers are skipped";
  EXPECT_EQ(SoGLContext::getContextFromSharedId(context->getSharedId()), context.ptr()) << "validity plays no part";
  eglDestroyContext(eglGetDisplay(EGL_DEFAULT_DISPLAY), context->getGLContext());
}

TEST_F(GLContextTest, ModuleLoadedLaterIsInterceptedAfterTheNextBind)
{
  void* module = dlopen(QLN_EGL_DESTROYER_PATH, RTLD_NOW);
  ASSERT_NE(module, nullptr) << dlerror();
  using Destroy = int (*)(void*, void*);
  auto destroy = reinterpret_cast<Destroy>(dlsym(module, "qlnDestroyEglContext"));
  ASSERT_NE(destroy, nullptr);

  // Any bind walks the modules loaded since the last one.
  SoRef<SoGLContext> any = new SoGLContext(false);
  any->bind();
  any->unbind();

  AppEglContext app;
  SoRef<SoGLContext> wrapper = new SoGLContext(app.display(), app.config(), nullptr, app.context());
  ASSERT_TRUE(wrapper->isValid());
  EXPECT_EQ(destroy(app.display(), app.context()), 1);
  EXPECT_FALSE(wrapper->isValid());
  EXPECT_FALSE(isRegistered(wrapper.ptr()));
  app.destroy(); // already gone: EGL reports a bad context, nothing else happens
  dlclose(module);
}

TEST_F(GLContextTest, InvalidatedDrawableMovesToAValidMemberOfTheGroup)
{
  AppEglContext app;
  const EGLint size[] = {EGL_WIDTH, 4, EGL_HEIGHT, 4, EGL_NONE};
  EGLSurface s1 = eglCreatePbufferSurface(app.display(), app.config(), size);
  EGLSurface s2 = eglCreatePbufferSurface(app.display(), app.config(), size);
  ASSERT_NE(s1, EGL_NO_SURFACE);
  ASSERT_NE(s2, EGL_NO_SURFACE);
  {
    SoRef<SoGLContext> onFirst = new SoGLContext(app.display(), app.config(), s1, true);
    SoRef<SoGLContext> onSecond = new SoGLContext(onFirst.ptr(), SoGLFormat(onFirst->getFormat()), s2);
    ASSERT_TRUE(onFirst->isValid() && onSecond->isValid());
    ASSERT_EQ(onFirst->getSharedId(), onSecond->getSharedId());

    onFirst->bind();
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const unsigned char byte = 42;
    glBufferData(GL_ARRAY_BUFFER, 1, &byte, GL_STATIC_DRAW);
    glFinish();
    onFirst->unbind();
    const SbGlContextHelper::GLContext oldNative = onFirst->getGLContext();

    SoGLContext::invalidateDrawable(s1);
    EXPECT_TRUE(onFirst->isValid());
    EXPECT_EQ(onFirst->getDrawable(), s2);
    EXPECT_NE(onFirst->getGLContext(), oldNative) << "a new native context on the rescue's drawable";
    onFirst->bind();
    EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), s2);
    EXPECT_TRUE(glIsBuffer(buffer)) << "the new context shares with the old one";
    EXPECT_FALSE(onFirst->swapBuffers());
    onFirst->unbind();
  }
  eglDestroySurface(app.display(), s1);
  eglDestroySurface(app.display(), s2);
}
