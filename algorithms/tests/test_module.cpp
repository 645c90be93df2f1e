// Module start-up and shut-down, factories and loading of algorithm modules.

#include "AlgorithmsTestUtils.h"

#include <Quillon/algorithms/SoAlgorithms.h>
#include <Quillon/algorithms/SoArithmetic.h>
#include <Quillon/algorithms/SoConversion.h>
#include <Quillon/algorithms/SoConvolution.h>
#include <Quillon/algorithms/SoDataExtract.h>
#include <Quillon/algorithms/SoJZTAlgorithms.h>
#include <Quillon/algorithms/SoSeismic.h>

#include <Quillon/SoCpuContext.h>
#include <Quillon/SoRef.h>
#include <Quillon/SoDynamicLibManager.h>
#include <Quillon/SoModule.h>

#include <gtest/gtest.h>

#include <memory>

using namespace qln::algorithms::test;

namespace {

const char* const kModule = "libqln_test_algorithms_module.so";
const char* const kNotAModule = "libqln_test_not_algorithms_module.so";

TEST(SoAlgorithmsModule, InitAndFinishAreCounted)
{
  EXPECT_FALSE(SoAlgorithms::isInitialized());
  SoAlgorithms::finish(); // unmatched: changes nothing
  EXPECT_FALSE(SoAlgorithms::isInitialized());
  SoAlgorithms::init();
  SoAlgorithms::init();
  EXPECT_TRUE(SoAlgorithms::isInitialized());
  // The first init built the Hilbert kernel and switched on the vector unit when it has SSE4.1.
  EXPECT_NE(SoSeismic::s_hilbertKernel[31], 0.f);
  EXPECT_EQ(SoConversion::s_useSSE, cpuHasSSE41());
  SoAlgorithms::finish();
  EXPECT_TRUE(SoAlgorithms::isInitialized());
  SoAlgorithms::finish();
  EXPECT_FALSE(SoAlgorithms::isInitialized());
  SoAlgorithms::finish();
  EXPECT_FALSE(SoAlgorithms::isInitialized());
}

TEST(SoAlgorithmsModule, FactoriesHandOutNewObjects)
{
  SoAlgorithms algorithms;
  SoBufferObject* buffer = algorithms.createBufferObject();
  ASSERT_NE(dynamic_cast<SoCpuBufferObject*>(buffer), nullptr);
  EXPECT_EQ(buffer->getSize(), 0u);
  buffer->ref();
  buffer->unref();
  SoRef<SoDeviceContext> context(algorithms.createContext());
  ASSERT_NE(dynamic_cast<SoCpuContext*>(context.ptr()), nullptr);
  std::unique_ptr<SoArithmetic> a1(algorithms.createArithmeticInterface()), a2(algorithms.createArithmeticInterface());
  EXPECT_NE(a1.get(), a2.get());
  EXPECT_NE(std::unique_ptr<SoConversion>(algorithms.createConversionInterface()), nullptr);
  EXPECT_NE(std::unique_ptr<SoConvolution>(algorithms.createConvolutionInterface()), nullptr);
  EXPECT_NE(std::unique_ptr<SoSeismic>(algorithms.createSeismicInterface()), nullptr);
  EXPECT_NE(std::unique_ptr<SoDataExtract>(algorithms.createDataExtractInterface()), nullptr);
  EXPECT_NE(std::unique_ptr<SoJZTAlgorithms>(algorithms.createJZTAlgorithmsInterface()), nullptr);
  const SoModule* banner = SoModule::findModule("libqor_quillon_computing_algorithms.so");
  ASSERT_NE(banner, nullptr);
  EXPECT_STREQ(banner->getVersion().getString(), "10.19.0.0");
  EXPECT_STREQ(banner->getPlatform().getString(), "Linux");
}

TEST(SoAlgorithmsModule, ModulesLoadOncePerNameAndUnloadWithTheLastUse)
{
  SoAlgorithms* first = SoAlgorithms::loadAlgorithmsModule(kModule);
  ASSERT_NE(first, nullptr);
  SoAlgorithms* second = SoAlgorithms::loadAlgorithmsModule(kModule);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  auto created = reinterpret_cast<int (*)()>(SoDynamicLibManager::lookUpFunction(kModule, "algorithmsModuleCreatedCount"));
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created(), 2);
  delete first;
  delete second;

  EXPECT_TRUE(SoAlgorithms::unloadAlgorithmsModule(kModule));
  EXPECT_TRUE(SoDynamicLibManager::isLibraryLoaded(kModule));
  EXPECT_TRUE(SoAlgorithms::unloadAlgorithmsModule(kModule));
  EXPECT_FALSE(SoDynamicLibManager::isLibraryLoaded(kModule));
  EXPECT_FALSE(SoAlgorithms::unloadAlgorithmsModule(kModule));
}

TEST(SoAlgorithmsModule, LibrariesThatAreNotModulesAreUnloadedAgain)
{
  ErrorCapture errors;
  EXPECT_EQ(SoAlgorithms::loadAlgorithmsModule(kNotAModule), nullptr);
  EXPECT_FALSE(SoDynamicLibManager::isLibraryLoaded(kNotAModule));
  EXPECT_EQ(SoAlgorithms::loadAlgorithmsModule("libqln_no_such_library.so"), nullptr);
  EXPECT_FALSE(SoAlgorithms::unloadAlgorithmsModule(kNotAModule));
}

TEST(SoAlgorithmsModule, PathsAndBareNamesAreSeparateRecordsAndTheEmptyNameIsRefused)
{
  ErrorCapture errors;
  const SbString inFolder = SoDynamicLibManager::getBaseLibraryDirectory() + kModule;
  SoAlgorithms* byPath = SoAlgorithms::loadAlgorithmsModule(inFolder);
  ASSERT_NE(byPath, nullptr);
  SoAlgorithms* byName = SoAlgorithms::loadAlgorithmsModule(kModule);
  ASSERT_NE(byName, nullptr);
  delete byPath;
  delete byName;
  EXPECT_TRUE(SoDynamicLibManager::isLibraryLoaded(inFolder));
  EXPECT_TRUE(SoAlgorithms::unloadAlgorithmsModule(inFolder));
  EXPECT_FALSE(SoDynamicLibManager::isLibraryLoaded(inFolder));
  EXPECT_TRUE(SoDynamicLibManager::isLibraryLoaded(kModule)) << "the bare name is its own record";
  EXPECT_TRUE(SoAlgorithms::unloadAlgorithmsModule(kModule));
  EXPECT_TRUE(errors.posts.empty());

  EXPECT_EQ(SoAlgorithms::loadAlgorithmsModule("/nonexistent/libqln_no_such_module.so"), nullptr);
  EXPECT_EQ(SoAlgorithms::loadAlgorithmsModule(""), nullptr);
  EXPECT_EQ(errors.posts.size(), 2u);
}

} // namespace
