#pragma once

#include <datalace/adapter/AdapterBases.h>
#include <datalace/metadata/MetadataNode.h>
#include <datalace/property/ImageProperties.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace datalace
{

// The frames of a multi-image side by side along a new axis at `indexDimension`. Lazy: every
// region request becomes one request per frame. Frames are read on several threads when they
// are independent by their origins and the source does not live in CPU memory.
class AdapterStack : public AdapterImage
{
public:
    // `threadCount` 0 means the OpenMP maximum, 1 never parallel. The source must be readable
    // and hold a frame (InvalidArgument otherwise).
    AdapterStack(std::shared_ptr<MultiImageView> src, size_t indexDimension, size_t threadCount);

    ImageCapabilitySet capabilities() const override { return m_capabilities; }
    const VectorXu64& shape() override { return m_shape; }
    DataType dataType() override;
    std::shared_ptr<const ImageProperties> properties() override { return m_propertyMap; }
    std::shared_ptr<const MetadataNode> metadata() const override { return m_metadata; }
    // InvalidArgument "Region out of bound" outside the stack.
    void readRegion(const RegionXu64& region, void* dst) override;
    void writeRegion(const RegionXu64& region, const void* src) override;
    // Keeps a copy; InvalidArgument "Properties cannot be null." for none.
    void setProperties(std::shared_ptr<const ImageProperties> properties) override;
    // Error "Metadata can't be modified".
    void setMetadata(std::shared_ptr<MetadataNode> metadata) override;

    bool readsInParallel() const { return m_canActiveParallelAccess; }

private:
    void buildMetadata();
    void readFrames(const RegionXu64& region, const RegionXu64& frameRegion, DataType type, int32_t first,
                    int32_t last, uint8_t* dst);

    std::shared_ptr<MultiImageView> m_src;
    VectorXu64 m_shape;
    uint64_t m_idxNewDimension;
    ImageCapabilitySet m_capabilities;
    std::shared_ptr<ImageProperties> m_propertyMap;
    std::shared_ptr<MetadataNode> m_metadata;
    bool m_canActiveParallelAccess = false;
    int32_t m_threadCount;
};

// "root" holding "global" (a copy of the multi-image's metadata) and "frames" (one node
// "frame_<i>" per frame holding a copy of its metadata). Shared by the stack and interlace adapters.
std::shared_ptr<MetadataNode> buildFramesMetadata(const std::shared_ptr<MultiImageView>& src);

// Splits `frameCount` frames into contiguous ranges of at least 10 frames for at most
// `maxThreadCount` workers; the remainder goes to the last range. Returns the range count.
int32_t distributeFrameToThread(int32_t maxThreadCount, int32_t frameCount, std::vector<std::array<int32_t, 2>>& ranges);

// Whether the frames' origin ancestries are all known and pairwise disjoint.
bool hasIndependantFrames(const std::shared_ptr<MultiImageView>& src);

} // namespace datalace
