// The Vulkan context and its shared device description on this machine's driver (lavapipe).

#include "VulkanTestSupport.h"

#include "context/vulkan/Context.h"
#include "context/vulkan/ContextDescriptor.h"
#include "renderer/null/RendererNull.h"
#include "renderer/vulkan/Renderer.h"

#include <DazeriDodeda/ContextInterface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace dazeridodeda;
using namespace dazeridodeda::test;
using vulkan::ContextDescriptor;

namespace
{

const bool syncValidation = (enableSynchronizationValidation(), true);

constexpr uint8_t multithreaded = CONTEXT_FLAG_MULTITHREADED | CONTEXT_FLAG_SHARED;
constexpr uint8_t singleThreaded = CONTEXT_FLAG_SHARED;
constexpr uint8_t debugFlag = CONTEXT_FLAG_DEBUG;

bool hasValidationLayer(const ContextDescriptor& descriptor)
{
  const auto& layers = descriptor.getEnabledLayers();
  return std::find(layers.begin(), layers.end(), "VK_LAYER_KHRONOS_validation") != layers.end();
}

std::unique_ptr<vulkan::Context> vulkanContext(uint8_t flags)
{
  auto context = std::make_unique<vulkan::Context>(flags);
  context->initialize();
  return context;
}

} // namespace

TEST(VulkanContext, FactoryBranchChoosesLavapipeAndFillsTheRecord)
{
  LevelCapture capture;
  runWithTimeout([] {
    ScopedPreferences preferences({{"QLN_DAZERIDODEDA_RENDERER", "VULKAN"}, {"QLN_DAZERIDODEDA_GRAPHICS_DEBUG", "1"}});
    std::unique_ptr<ContextInterface> context(ContextInterface::createInstance());
    auto* vkContext = dynamic_cast<vulkan::Context*>(context.get());
    ASSERT_NE(vkContext, nullptr);
    EXPECT_FALSE(context->isValid());
    context->initialize();
    ASSERT_TRUE(context->isValid());
    EXPECT_TRUE(vkContext->isMultithreaded());
    auto* renderer = dynamic_cast<vulkan::Renderer*>(vkContext->getRenderer());
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->hasRenderDoc()) << "debug contexts get the capture hook";

    const ContextDescriptor& descriptor = *vkContext->getDescriptor();
    EXPECT_TRUE(hasValidationLayer(descriptor)); // QLN_DAZERIDODEDA_GRAPHICS_DEBUG
    const auto& caps = context->getGraphicsCapabilities();
    EXPECT_EQ(std::string(caps.apiName.getString()), "VULKAN");
    EXPECT_EQ(std::string(caps.vendor.getString()), "GPU_MESA");
    EXPECT_NE(std::string(caps.renderer.getString()).find("llvmpipe"), std::string::npos);
    EXPECT_GE(VK_API_VERSION_MINOR(caps.version), 3u);
    EXPECT_FALSE(caps.textureCompressionS3tc);
    // lavapipe has external memory fd but no external semaphore fd.
    EXPECT_TRUE(descriptor.hasExtension("VK_KHR_external_memory_fd"));
    EXPECT_FALSE(descriptor.hasExtension("VK_KHR_external_semaphore_fd"));
    EXPECT_FALSE(caps.externalMemory);
    EXPECT_EQ(bool(caps.lineStipple), descriptor.hasExtension("VK_EXT_line_rasterization"));
    EXPECT_FALSE(caps.rayTracing);
    EXPECT_GT(caps.maxTextureSize, 0);
    EXPECT_GT(caps.maxMemoryAllocationSize, 0u);
    EXPECT_EQ(caps.maxTextureUnits, 32);

    EXPECT_TRUE(descriptor.hasExtension("VK_EXT_debug_utils"));
    EXPECT_TRUE(descriptor.hasExtension("VK_EXT_multi_draw"));
    EXPECT_FALSE(descriptor.hasExtension("VK_KHR_dynamic_rendering_local_read"));
    // No sparse binding here: the feature was withheld instead of failing device creation.
    EXPECT_FALSE(descriptor.isSparseBindingEnabled());
    const auto& withheld = descriptor.getWithheldFeatures();
    EXPECT_NE(std::find(withheld.begin(), withheld.end(), "VkPhysicalDeviceFeatures.sparseBinding"), withheld.end());

    context->submit(true);
  });
  EXPECT_TRUE(capture.contains("Device extension VK_KHR_dynamic_rendering_local_read is not offered"));
  EXPECT_EQ(capture.validationMessages(), std::vector<std::string>());
}

TEST(VulkanContext, ContextsShareOneDescriptorUntilTheLastGoes)
{
  LevelCapture capture;
  runWithTimeout([] {
    ScopedPreferences preferences({{"QLN_DAZERIDODEDA_RENDERER", "VK"}});
    std::weak_ptr<ContextDescriptor> first;
    {
      auto a = vulkanContext(multithreaded | debugFlag);
      auto b = vulkanContext(singleThreaded);
      ASSERT_TRUE(a->isValid() && b->isValid());
      EXPECT_EQ(a->getDescriptor(), b->getDescriptor());
      EXPECT_EQ(a->getDescriptor()->getDevice(), b->getDescriptor()->getDevice());
      EXPECT_EQ(a->getDescriptor()->getInstance(), b->getDescriptor()->getInstance());
      // The first context's debug flag decides for both.
      EXPECT_TRUE(hasValidationLayer(*b->getDescriptor()));
      EXPECT_TRUE(a->isMultithreaded());
      EXPECT_FALSE(b->isMultithreaded()); // single-threaded: descriptor and renderer, no thread
      EXPECT_NE(b->getRenderer(), nullptr);
      first = a->getDescriptor();
      a.reset();
      EXPECT_TRUE(b->isValid());
      EXPECT_FALSE(first.expired());
    }
    EXPECT_TRUE(first.expired());

    // Created the other way round, neither has the layers; a new descriptor is made.
    auto c = vulkanContext(singleThreaded);
    auto d = vulkanContext(singleThreaded | debugFlag);
    EXPECT_FALSE(hasValidationLayer(*c->getDescriptor()));
    EXPECT_EQ(c->getDescriptor(), d->getDescriptor());
  });
  EXPECT_EQ(capture.validationMessages(), std::vector<std::string>());
}

TEST(VulkanContext, LogAndNullPreferencesStillWin)
{
  runWithTimeout([] {
    ScopedPreferences preferences({{"QLN_DAZERIDODEDA_RENDERER", "LOG"}});
    auto context = vulkanContext(singleThreaded);
    ASSERT_TRUE(context->isValid());
    EXPECT_EQ(dynamic_cast<RendererNull*>(context->getRenderer()), nullptr);
    EXPECT_EQ(dynamic_cast<vulkan::Renderer*>(context->getRenderer()), nullptr);
    EXPECT_NE(context->getRenderer(), nullptr);
  });
}

TEST(VulkanDescriptor, DebugMessengerReportsValidationErrorsAtErrorLevel)
{
  LevelCapture capture;
  {
    ContextDescriptor descriptor(true);
    ASSERT_TRUE(hasValidationLayer(descriptor));
    // Fence flags outside the defined bits: a validation error, harmless to the driver.
    VkFenceCreateInfo info{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, 0x100};
    VkFence fence = VK_NULL_HANDLE;
    VULKAN_HPP_DEFAULT_DISPATCHER.vkCreateFence(descriptor.getDevice(), &info, nullptr, &fence);
    if (fence != VK_NULL_HANDLE)
      VULKAN_HPP_DEFAULT_DISPATCHER.vkDestroyFence(descriptor.getDevice(), fence, nullptr);
  }
  bool found = false;
  for (const auto& line : capture.lines())
  {
    if (line.text.rfind("Vulkan Validation: ", 0) == 0 && line.text.find("VkFenceCreateInfo") != std::string::npos)
    {
      found = true;
      EXPECT_EQ(line.level, spdlog::level::err);
    }
  }
  EXPECT_TRUE(found);
}

TEST(VulkanDescriptor, WithoutDebugNoLayerYetTheMessengerExists)
{
  LevelCapture capture;
  ContextDescriptor descriptor(false);
  EXPECT_TRUE(descriptor.isValid());
  EXPECT_TRUE(descriptor.getEnabledLayers().empty());
  EXPECT_TRUE(descriptor.hasExtension("VK_EXT_debug_utils"));
  EXPECT_NE(descriptor.getGraphicsQueue(), nullptr);
  EXPECT_FALSE(capture.contains("Optional Vulkan instance layer"));
}
