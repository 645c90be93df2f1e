#pragma once

#include <datalace/adapter/AdapterBases.h>
#include <datalace/metadata/MetadataNode.h>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace datalace
{

// One image seen as the sequence of its slices along one axis; frame i is the slice at i with
// that axis removed. Frames are made on first request and kept.
class AdapterUnStack : public AdapterMultiImage
{
public:
    static constexpr uint64_t MUTEX_POOL_COUNT = 64;

    // The source must be readable and `idxDimensionToUnStack` one of its axes (InvalidArgument
    // otherwise).
    AdapterUnStack(std::shared_ptr<ImageView> sourceView, size_t idxDimensionToUnStack);

    MultiImageCapabilitySet capabilities() const override { return MultiImageCapabilitySet(MultiImageCapability::READ); }
    size_t frameCount() const override { return m_stackImageView.size(); }
    // Error "Index out of range" past the last frame; the same object for one index.
    std::shared_ptr<ImageView> frame(size_t index) override;
    std::shared_ptr<const MetadataNode> metadata() const override { return m_metadata; }

private:
    std::vector<std::shared_ptr<ImageView>> m_stackImageView;
    std::array<std::mutex, MUTEX_POOL_COUNT> m_mutexes;
    std::shared_ptr<ImageView> m_sourceView;
    uint64_t m_idxDimension;
    RegionXu64 m_fullRegOrig;
    std::shared_ptr<MetadataNode> m_metadata;
};

// The slice of an image at `index` along `axis`, that axis removed: reads and writes go to
// the source.
class AdapterSlice : public TransitiveImageAdapter
{
public:
    AdapterSlice(std::shared_ptr<ImageView> src, size_t axis, uint64_t index);

    ImageCapabilitySet capabilities() const override;
    const VectorXu64& shape() override { return m_shape; }
    std::shared_ptr<const ImageProperties> properties() override { return m_properties; }
    void readRegion(const RegionXu64& region, void* dst) override;
    void writeRegion(const RegionXu64& region, const void* src) override;
    void setProperties(std::shared_ptr<const ImageProperties> properties) override;
    void setMetadata(std::shared_ptr<MetadataNode> metadata) override;
    void reshape(const VectorXu64& shape, DataType type) override;
    const Indexer& indexer() override;
    void* buffer() override;
    const void* bufferReadOnly() const override;
    size_t bufferSize() override;

private:
    RegionXu64 sourceRegion(const RegionXu64& region) const;

    size_t m_axis;
    uint64_t m_index;
    VectorXu64 m_shape;
    std::shared_ptr<const ImageProperties> m_properties;
};

} // namespace datalace
