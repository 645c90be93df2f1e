// The memory allocator: memory type choice over injected memory descriptions, block
// bookkeeping, and buffers and images on lavapipe under the validation layer.

#include "VulkanDeviceTest.h"
#include "VulkanTestSupport.h"

#include "context/vulkan/ContextDescriptor.h"
#include "renderer/vulkan/BlockSpace.h"
#include "renderer/vulkan/MemoryAllocator.h"
#include "renderer/vulkan/MemoryTypeSelection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

using namespace dazeridodeda;
using namespace dazeridodeda::test;
using namespace dazeridodeda::vulkan;
using P = vk::MemoryPropertyFlagBits;

namespace
{

// A discrete GPU: device-local, two host types, a host-visible window into device memory,
// protected and lazily allocated memory.
vk::PhysicalDeviceMemoryProperties discreteGpu()
{
  vk::PhysicalDeviceMemoryProperties p;
  const vk::MemoryPropertyFlags types[] = {P::eDeviceLocal,
                                           P::eHostVisible | P::eHostCoherent,
                                           P::eHostVisible | P::eHostCoherent | P::eHostCached,
                                           P::eDeviceLocal | P::eHostVisible | P::eHostCoherent,
                                           P::eDeviceLocal | P::eProtected,
                                           P::eDeviceLocal | P::eLazilyAllocated};
  p.memoryTypeCount = 6;
  for (uint32_t i = 0; i < 6; ++i)
    p.memoryTypes[i] = vk::MemoryType(types[i], (types[i] & P::eDeviceLocal) ? 0 : 1);
  p.memoryHeapCount = 2;
  p.memoryHeaps[0] = vk::MemoryHeap(8ull << 30, vk::MemoryHeapFlagBits::eDeviceLocal);
  p.memoryHeaps[1] = vk::MemoryHeap(16ull << 30, {});
  return p;
}

AllocationCreateInfo request(MemoryUsage usage, AllocationCreateFlags flags = 0, vk::MemoryPropertyFlags required = {})
{
  AllocationCreateInfo info;
  info.usage = usage;
  info.flags = flags;
  info.requiredFlags = required;
  return info;
}

} // namespace

TEST(MemoryTypeSelection, UsageFlagsChooseTheMemoryType)
{
  struct Case
  {
    const char* name;
    AllocationCreateInfo request;
    uint32_t typeBits;
    int expected; // -1: none fits
  };
  const Case cases[] = {
    {"GPU only: device-local", request(MemoryUsage::eGpuOnly), 0x3F, 0},
    {"CPU only: host-visible coherent", request(MemoryUsage::eCpuOnly), 0x3F, 1},
    {"CPU to GPU: host-visible, device-local preferred", request(MemoryUsage::eCpuToGpu), 0x3F, 3},
    {"GPU to CPU: host-visible, cached preferred", request(MemoryUsage::eGpuToCpu), 0x3F, 2},
    {"CPU copy: host-visible, not device-local", request(MemoryUsage::eCpuCopy), 0x3F, 1},
    {"auto without host access: device-local, not mappable", request(MemoryUsage::eAuto), 0x3F, 0},
    {"auto, sequential writes: mappable device-local", request(MemoryUsage::eAuto, eHostAccessSequentialWrite),
     0x3F, 3},
    {"auto, random access: cached", request(MemoryUsage::eAuto, eHostAccessRandom), 0x3F, 2},
    {"auto preferring host, sequential writes", request(MemoryUsage::eAutoPreferHost, eHostAccessSequentialWrite),
     0x3F, 1},
    {"unknown usage with required flags", request(MemoryUsage::eUnknown, 0, P::eDeviceLocal | P::eHostVisible),
     0x3F, 3},
    {"resource excludes the window", request(MemoryUsage::eCpuToGpu), 0x37, 1},
    {"lazily allocated only when asked", request(MemoryUsage::eGpuLazilyAllocated), 0x3F, 5},
    {"protected never stands in", request(MemoryUsage::eGpuOnly), 0x12, 1},
    {"nothing fits", request(MemoryUsage::eUnknown, 0, P::eHostCached), 0x01, -1},
  };
  const vk::PhysicalDeviceMemoryProperties memory = discreteGpu();
  for (const Case& c : cases)
  {
    const std::vector<uint32_t> candidates = memoryTypeCandidates(c.typeBits, c.request, memory);
    if (c.expected < 0)
      EXPECT_TRUE(candidates.empty()) << c.name;
    else
      EXPECT_EQ(candidates.empty() ? -1 : int(candidates.front()), c.expected) << c.name;
  }

  // The request's own type mask narrows the resource's.
  AllocationCreateInfo narrowed = request(MemoryUsage::eGpuOnly);
  narrowed.memoryTypeBits = 0x8;
  EXPECT_EQ(memoryTypeCandidates(0x3F, narrowed, memory), std::vector<uint32_t>{3});
}

TEST(MemoryTypeSelection, FindMemoryTypeTakesTheLowestMatchingIndex)
{
  const vk::PhysicalDeviceMemoryProperties memory = discreteGpu();
  EXPECT_EQ(findMemoryType(0x3F, P::eDeviceLocal, memory), 0u);
  EXPECT_EQ(findMemoryType(0x3E, P::eDeviceLocal, memory), 3u);
  EXPECT_EQ(findMemoryType(0x3F, P::eHostCached, memory), 2u);
  EXPECT_EQ(findMemoryType(0x06, P::eDeviceLocal, memory), std::nullopt);
}

TEST(BlockSpace, PlacesAlignedRangesAndCoalescesOnRelease)
{
  BlockSpace space(1024);
  EXPECT_EQ(space.allocate(100, 1), 0u);
  EXPECT_EQ(space.allocate(100, 256), 256u); // 100..255 stays free
  EXPECT_EQ(space.allocate(150, 1), 100u);   // fits the gap exactly
  EXPECT_EQ(space.allocate(700, 1), std::nullopt);
  EXPECT_EQ(space.used(), 350u);
  space.release(100, 150);
  space.release(0, 100);
  EXPECT_EQ(space.freeRangeCount(), 2u); // 0..255 and 356..1023
  space.release(256, 100);
  EXPECT_TRUE(space.empty());
  EXPECT_EQ(space.freeRangeCount(), 1u);
  EXPECT_EQ(space.allocate(1024, 1024), 0u);
  EXPECT_THROW(space.release(0, 2048), std::logic_error);
  space.release(0, 1024);
  EXPECT_THROW(space.release(0, 16), std::logic_error); // double release
}

class MemoryAllocatorTest : public VulkanDeviceTest
{
protected:
  static MemoryAllocator::Options smallBlocks()
  {
    MemoryAllocator::Options options;
    options.preferredBlockSize = 1 << 20;
    return options;
  }

  static vk::BufferCreateInfo bufferInfo(vk::DeviceSize size)
  {
    return vk::BufferCreateInfo({}, size, vk::BufferUsageFlagBits::eTransferSrc | vk::BufferUsageFlagBits::eTransferDst);
  }

  static vk::ImageCreateInfo imageInfo(uint32_t width, uint32_t height, vk::Format format = vk::Format::eR8G8B8A8Unorm)
  {
    return vk::ImageCreateInfo({}, vk::ImageType::e2D, format, vk::Extent3D(width, height, 1), 1, 1,
                               vk::SampleCountFlagBits::e1, vk::ImageTiling::eOptimal,
                               vk::ImageUsageFlagBits::eSampled | vk::ImageUsageFlagBits::eTransferDst);
  }

  static void expectEmpty(const MemoryAllocator& allocator)
  {
    const MemoryAllocator::Statistics s = allocator.getStatistics();
    EXPECT_EQ(s.allocationCount, 0u);
    EXPECT_EQ(s.allocationBytes, 0u);
    EXPECT_EQ(s.dedicatedCount, 0u);
    EXPECT_EQ(s.blockCount, 0u);
    EXPECT_EQ(s.blockBytes, 0u);
    EXPECT_EQ(s.exportableCount, 0u);
  }

};

TEST_F(MemoryAllocatorTest, OptionsFollowTheEnabledExtensions)
{
  MemoryAllocator allocator(*s_descriptor);
  // lavapipe: dedicated allocation, bind memory 2, buffer device address, maintenance 4.
  EXPECT_EQ(allocator.getCreateFlags(), AllocatorCreateFlags(eKhrDedicatedAllocation | eKhrBindMemory2 |
                                                             eBufferDeviceAddress | eKhrMaintenance4));
  EXPECT_EQ(allocator.getCreateFlags() & (eExternallySynchronized | eKhrExternalMemoryWin32), 0u);
  EXPECT_EQ(allocator.getDevice(), s_descriptor->getDevice());
  EXPECT_FALSE(allocator.isUsingExternalMemory());
  EXPECT_EQ(allocator.getMaxMemoryAllocationSize(), s_descriptor->getGraphicsCapabilities().maxMemoryAllocationSize);
  EXPECT_EQ(allocator.getFrameIndex(), 0u);
  allocator.incrementFrameIndex();
  EXPECT_EQ(allocator.getFrameIndex(), 1u);
  allocator.destroy();
  allocator.destroy(); // the second call does nothing
}

TEST_F(MemoryAllocatorTest, HostVisibleBuffersShareABlockWithoutOverlap)
{
  MemoryAllocator allocator(*s_descriptor, smallBlocks());
  const AllocationCreateInfo host = request(MemoryUsage::eAuto, eHostAccessRandom);
  MemoryAllocator::Allocation a;
  MemoryAllocator::Allocation b;
  const vk::Buffer bufferA = allocator.createBuffer(bufferInfo(1000), host, a);
  const vk::Buffer bufferB = allocator.createBuffer(bufferInfo(3000), host, b);
  ASSERT_EQ(a.allocations.size(), 1u);
  ASSERT_EQ(b.allocations.size(), 1u);
  EXPECT_FALSE(a.isSparse());
  MemoryAllocator::Statistics s = allocator.getStatistics();
  EXPECT_EQ(s.blockCount, 1u);
  EXPECT_EQ(s.allocationCount, 2u);
  EXPECT_EQ(s.dedicatedCount, 0u);
  EXPECT_EQ(allocator.getAllocationInfo(a.allocations[0]).memory, allocator.getAllocationInfo(b.allocations[0]).memory);

  auto* pa = static_cast<uint8_t*>(allocator.mapMemory(a, 0));
  auto* pb = static_cast<uint8_t*>(allocator.mapMemory(b, 0));
  std::memset(pa, 0xAA, 1000);
  std::memset(pb, 0x55, 3000);
  allocator.unmapMemory(a, 0);
  allocator.unmapMemory(b, 0);

  const auto* ra = static_cast<const uint8_t*>(allocator.mapMemory(a, 0));
  const auto* nested = static_cast<const uint8_t*>(allocator.mapMemory(a, 0));
  EXPECT_EQ(ra, nested);
  const auto* rb = static_cast<const uint8_t*>(allocator.mapMemory(b, 0));
  EXPECT_TRUE(std::all_of(ra, ra + 1000, [](uint8_t v) { return v == 0xAA; }));
  EXPECT_TRUE(std::all_of(rb, rb + 3000, [](uint8_t v) { return v == 0x55; }));
  allocator.unmapMemory(a, 0);
  allocator.unmapMemory(a, 0);
  allocator.unmapMemory(b, 0);

  allocator.destroyBuffer(bufferA, a);
  allocator.destroyBuffer(bufferB, b);
  expectEmpty(allocator);
}

TEST_F(MemoryAllocatorTest, LargeOrDedicatedRequestsGetMemoryOfTheirOwn)
{
  MemoryAllocator allocator(*s_descriptor, smallBlocks());
  struct Case
  {
    const char* name;
    vk::DeviceSize size;
    AllocationCreateFlags flags;
    bool dedicated;
  };
  const Case cases[] = {{"small", 4096, 0, false},
                        {"half a block", 512 * 1024, 0, false},
                        {"more than half a block", 512 * 1024 + 1, 0, true},
                        {"asked for", 256, eDedicatedMemory, true}};
  for (const Case& c : cases)
  {
    MemoryAllocator::Allocation allocation;
    const vk::Buffer buffer = allocator.createBuffer(bufferInfo(c.size), request(MemoryUsage::eAuto, c.flags), allocation);
    const AllocationInfo info = allocator.getAllocationInfo(allocation.allocations.at(0));
    EXPECT_EQ(info.dedicated, c.dedicated) << c.name;
    EXPECT_GE(info.size, c.size) << c.name;
    allocator.destroyBuffer(buffer, allocation);
    expectEmpty(allocator);
  }
}

TEST_F(MemoryAllocatorTest, MappingAnEmptyRecordOrAFailedCreationLeavesNothing)
{
  MemoryAllocator::Options options = smallBlocks();
  options.heapSizeLimit.assign(s_descriptor->getPhysicalDevice().getMemoryProperties().memoryHeapCount, 2 << 20);
  MemoryAllocator allocator(*s_descriptor, options);
  MemoryAllocator::Allocation empty;
  try
  {
    allocator.mapMemory(empty, 0);
    FAIL() << "no exception";
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_STREQ(e.what(), "Trying to map a NULL allocation");
  }
  MemoryAllocator::Allocation allocation;
  EXPECT_THROW(allocator.createBuffer(bufferInfo(4 << 20), request(MemoryUsage::eAuto), allocation),
               vk::OutOfDeviceMemoryError);
  EXPECT_TRUE(allocation.allocations.empty());
  expectEmpty(allocator);
}

TEST_F(MemoryAllocatorTest, PagesAreAllocatedAllOrNothing)
{
  MemoryAllocator::Options options = smallBlocks();
  options.heapSizeLimit.assign(s_descriptor->getPhysicalDevice().getMemoryProperties().memoryHeapCount, 3 << 20);
  MemoryAllocator allocator(*s_descriptor, options);
  // Memory types of an ordinary image serve as the pages' requirements.
  const vk::Image probe = s_descriptor->getDevice().createImage(imageInfo(16, 16));
  vk::MemoryRequirements requirements = s_descriptor->getDevice().getImageMemoryRequirements(probe);
  s_descriptor->getDevice().destroyImage(probe);

  const std::vector<AllocationHandle> pages =
    allocator.allocateMemoryPages(requirements, request(MemoryUsage::eGpuOnly), 2, 1 << 20, 4096);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(allocator.getAllocationInfo(pages[0]).size, vk::DeviceSize(1 << 20));
  EXPECT_EQ(allocator.getAllocationInfo(pages[2]).size, 4096u);
  MemoryAllocator::Allocation record;
  record.allocations = pages;
  EXPECT_TRUE(record.isSparse());
  EXPECT_FALSE(allocator.isUsingDedicatedMemory(record));
  std::vector<vk::SparseMemoryBind> binds;
  allocator.getSparseMemoryBinds(record, binds);
  ASSERT_EQ(binds.size(), 3u);
  EXPECT_EQ(binds[0].resourceOffset, 0u);
  EXPECT_EQ(binds[1].resourceOffset, vk::DeviceSize(1 << 20));
  EXPECT_EQ(binds[2].resourceOffset, vk::DeviceSize(2 << 20));
  EXPECT_EQ(binds[2].size, 4096u);
  allocator.destroyImage(nullptr, record);
  expectEmpty(allocator);

  // Five pages do not fit under the limit: the ones taken are given back.
  EXPECT_THROW(allocator.allocateMemoryPages(requirements, request(MemoryUsage::eGpuOnly), 5, 1 << 20, 0),
               vk::OutOfDeviceMemoryError);
  expectEmpty(allocator);
}

TEST_F(MemoryAllocatorTest, ImageRoutes)
{
  MemoryAllocator::Options options = smallBlocks();
  options.maxMemoryAllocationSize = 4 << 20;
  MemoryAllocator allocator(*s_descriptor, options);

  // A quarter of the maximum is probed, and stays ordinary: it needs at most the maximum.
  EXPECT_FALSE(allocator.mustUseSparseBinding(imageInfo(512, 512)));
  EXPECT_TRUE(allocator.mustUseSparseBinding(imageInfo(2048, 2048)));

  MemoryAllocator::Allocation ordinary;
  const vk::Image image = allocator.createImage(imageInfo(64, 64), request(MemoryUsage::eAuto), ordinary);
  ASSERT_TRUE(image);
  EXPECT_EQ(ordinary.allocations.size(), 1u);
  EXPECT_FALSE(ordinary.memory);
  EXPECT_FALSE(allocator.isUsingDedicatedMemory(ordinary));
  allocator.destroyImage(image, ordinary);
  expectEmpty(allocator);

  // Too large for one allocation, and this device cannot bind sparse memory: refused cleanly.
  MemoryAllocator::Allocation sparse;
  EXPECT_FALSE(allocator.createImage(imageInfo(2048, 2048), request(MemoryUsage::eAuto), sparse));
  EXPECT_TRUE(sparse.allocations.empty());
  EXPECT_TRUE(m_capture.contains("Failed to create sparse image: the device has no sparse binding"));
  expectEmpty(allocator);

  // Exportable memory of its own, taken even for an image above the maximum.
  MemoryAllocator::Allocation exportable;
  const vk::Image shared =
    allocator.createImage(imageInfo(2048, 2048), request(MemoryUsage::eAuto, eDedicatedMemory), exportable);
  ASSERT_TRUE(shared);
  EXPECT_TRUE(exportable.allocations.empty());
  EXPECT_TRUE(exportable.memory);
  EXPECT_TRUE(allocator.isUsingDedicatedMemory(exportable));
  {
    MemoryHandle handle = allocator.getMemoryHandle(exportable, 0);
    EXPECT_TRUE(handle.isValid());
  }
  EXPECT_EQ(allocator.getStatistics().exportableCount, 1u);
  EXPECT_THROW(allocator.getMemoryHandle(ordinary, 0), std::runtime_error);
  allocator.destroyImage(shared, exportable);
  expectEmpty(allocator);
}

TEST_F(MemoryAllocatorTest, ReleasesFromAnotherThreadWhileCreating)
{
  MemoryAllocator allocator(*s_descriptor, smallBlocks());
  runWithTimeout([&allocator] {
    std::vector<std::pair<vk::Buffer, MemoryAllocator::Allocation>> made(200);
    for (auto& [buffer, allocation] : made)
      buffer = allocator.createBuffer(bufferInfo(4096), request(MemoryUsage::eGpuOnly), allocation);
    std::thread releaser([&allocator, &made] {
      for (size_t i = 0; i < made.size(); i += 2)
        allocator.destroyBuffer(made[i].first, made[i].second);
    });
    std::vector<std::pair<vk::Buffer, MemoryAllocator::Allocation>> more(100);
    for (auto& [buffer, allocation] : more)
      buffer = allocator.createBuffer(bufferInfo(8192), request(MemoryUsage::eGpuOnly), allocation);
    releaser.join();
    for (size_t i = 1; i < made.size(); i += 2)
      allocator.destroyBuffer(made[i].first, made[i].second);
    for (auto& [buffer, allocation] : more)
      allocator.destroyBuffer(buffer, allocation);
  });
  expectEmpty(allocator);
}
