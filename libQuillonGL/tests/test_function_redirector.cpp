// The redirector on a small library of the tests: calls through the modules' import slots
// go to the hook, the platform's function stays reachable, and disabling restores.
#include "helpers/FunctionRedirector.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

extern "C" int qlnRedirectTarget(int value);

namespace
{
FunctionRedirector* g_redirector = nullptr;

int hook(int value)
{
  using Target = int (*)(int);
  auto original = reinterpret_cast<Target>(g_redirector->getTrampolineAddress());
  return 1000 + (original != nullptr ? original(value) : 0);
}

// Called through this program's own import slot.
__attribute__((noinline)) int callTarget(int value)
{
  return qlnRedirectTarget(value);
}
} // namespace

TEST(FunctionRedirectorTest, RedirectsCallsAndRestoresThem)
{
  FunctionRedirector redirector;
  g_redirector = &redirector;
  EXPECT_EQ(callTarget(3), 6);
  ASSERT_TRUE(redirector.redirect(QLN_REDIRECT_TARGET_NAME, "qlnRedirectTarget", reinterpret_cast<void*>(&hook)));
  EXPECT_TRUE(redirector.isEnabled());
  EXPECT_GE(redirector.getPatchedSlotsCount(), 1u);
  EXPECT_EQ(callTarget(3), 1006) << "the hook runs and calls the platform's function";

  ASSERT_TRUE(redirector.disableHook());
  EXPECT_EQ(callTarget(3), 6);
  EXPECT_FALSE(redirector.disableHook()) << "already disabled";

  ASSERT_TRUE(redirector.enableHook());
  EXPECT_EQ(callTarget(4), 1008);
  g_redirector = nullptr;
}

TEST(FunctionRedirectorTest, RedirectsByAddressOfAnExportedFunction)
{
  FunctionRedirector redirector;
  g_redirector = &redirector;
  void* target = dlsym(RTLD_DEFAULT, "qlnRedirectTarget");
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(redirector.redirect(target, reinterpret_cast<void*>(&hook)));
  EXPECT_EQ(callTarget(1), 1002);
  EXPECT_FALSE(redirector.redirect(reinterpret_cast<char*>(target) + 1, reinterpret_cast<void*>(&hook)))
      << "not the start of an exported function";
  EXPECT_EQ(callTarget(1), 2) << "the failed redirect removed the previous one";
  g_redirector = nullptr;
}

TEST(FunctionRedirectorTest, ModulesLoadedLaterArePatchedOnRefresh)
{
  FunctionRedirector redirector;
  g_redirector = &redirector;
  ASSERT_TRUE(redirector.redirect(QLN_REDIRECT_TARGET_NAME, "qlnRedirectTarget", reinterpret_cast<void*>(&hook)));

  void* caller = dlopen(QLN_REDIRECT_CALLER_PATH, RTLD_NOW);
  ASSERT_NE(caller, nullptr) << dlerror();
  using Call = int (*)(int);
  auto call = reinterpret_cast<Call>(dlsym(caller, "qlnCallRedirectTarget"));
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call(5), 10) << "not walked yet";
  redirector.refresh();
  EXPECT_EQ(call(5), 1010);

  // Disabling after the module went away must not touch its unmapped slots.
  redirector.disableHook();
  EXPECT_EQ(call(5), 10);
  ASSERT_TRUE(redirector.enableHook());
  dlclose(caller);
  EXPECT_TRUE(redirector.disableHook());
  EXPECT_EQ(callTarget(2), 4);
  g_redirector = nullptr;
}

TEST(FunctionRedirectorTest, FailsForUnknownLibrariesAndSymbols)
{
  FunctionRedirector redirector;
  EXPECT_FALSE(redirector.redirect("libqln_no_such_library.so", "nothing", reinterpret_cast<void*>(&hook)));
  EXPECT_FALSE(redirector.redirect(QLN_REDIRECT_TARGET_NAME, "qlnNoSuchSymbol", reinterpret_cast<void*>(&hook)));
  EXPECT_FALSE(redirector.redirect(QLN_REDIRECT_TARGET_NAME, "qlnRedirectTarget", nullptr));
  EXPECT_FALSE(redirector.isEnabled());
  EXPECT_EQ(redirector.getTrampolineAddress(), nullptr);
}
