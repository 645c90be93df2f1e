#pragma once

#include <datalace/adapter/AdapterBases.h>
#include <datalace/metadata/MetadataNode.h>
#include <datalace/property/ImageProperties.h>

#include <memory>

namespace datalace
{

// An image of vector samples seen as one scalar frame per component. Frames are made on first
// request and kept.
class AdapterDeInterlace : public LazyFramesAdapter
{
public:
    explicit AdapterDeInterlace(std::shared_ptr<ImageView> sourceView);

private:
    std::shared_ptr<ImageView> makeFrame(size_t index) override;
};

// Component `channel` of an image of vector samples, as a scalar image; reads and writes go to
// the source.
class AdapterChannel : public RegionOnlyAdapter
{
public:
    AdapterChannel(std::shared_ptr<ImageView> source, size_t channel);

    DataType dataType() override { return m_type; }
    std::shared_ptr<const ImageProperties> properties() override { return m_properties; }
    void readRegion(const RegionXu64& region, void* dst) override;
    void writeRegion(const RegionXu64& region, const void* src) override;

private:
    size_t m_channel;
    DataType m_type;
    std::shared_ptr<const ImageProperties> m_properties;
};

} // namespace datalace
