#pragma once

#include <datalace/adapter/AdapterBases.h>
#include <datalace/metadata/MetadataNode.h>
#include <datalace/property/ImageProperties.h>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace datalace
{

// An image of vector samples seen as one scalar frame per component. Frames are made on first
// request and kept.
class AdapterDeInterlace : public AdapterMultiImage
{
public:
    static constexpr uint64_t MUTEX_POOL_COUNT = 64;

    explicit AdapterDeInterlace(std::shared_ptr<ImageView> sourceView);

    MultiImageCapabilitySet capabilities() const override { return MultiImageCapabilitySet(MultiImageCapability::READ); }
    size_t frameCount() const override { return m_stackImageView.size(); }
    // Error "Index out of range" past the last component; the same object for one index.
    std::shared_ptr<ImageView> frame(size_t index) override;
    std::shared_ptr<const MetadataNode> metadata() const override { return m_metadata; }

private:
    std::vector<std::shared_ptr<ImageView>> m_stackImageView;
    std::shared_ptr<MetadataNode> m_metadata;
    std::array<std::mutex, MUTEX_POOL_COUNT> m_mutexes;
    std::shared_ptr<ImageView> m_sourceView;
};

// Component `channel` of an image of vector samples, as a scalar image; reads and writes go to
// the source.
class AdapterChannel : public TransitiveImageAdapter
{
public:
    AdapterChannel(std::shared_ptr<ImageView> source, size_t channel);

    ImageCapabilitySet capabilities() const override;
    DataType dataType() override { return m_type; }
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
    size_t m_channel;
    DataType m_type;
    std::shared_ptr<const ImageProperties> m_properties;
};

} // namespace datalace
