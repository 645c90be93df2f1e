#pragma once
// Fixture of the tests that need the device: one device description with the validation
// layer for the test suite, and a test that fails on any message the layer reports.

#include "VulkanValidation.h"

#include "context/vulkan/ContextDescriptor.h"

#include <gtest/gtest.h>

namespace dazeridodeda
{
namespace test
{

class VulkanDeviceTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    enableSynchronizationValidation();
    s_descriptor = new vulkan::ContextDescriptor(true);
  }
  static void TearDownTestSuite()
  {
    delete s_descriptor;
    s_descriptor = nullptr;
  }
  void TearDown() override { EXPECT_EQ(m_capture.validationMessages(), std::vector<std::string>()); }

  static vk::Device device() { return s_descriptor->getDevice(); }

  static inline vulkan::ContextDescriptor* s_descriptor = nullptr;
  LevelCapture m_capture;
};

} // namespace test
} // namespace dazeridodeda
