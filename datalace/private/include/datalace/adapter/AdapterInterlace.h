#pragma once

#include <datalace/adapter/AdapterBases.h>
#include <datalace/metadata/MetadataNode.h>
#include <datalace/property/ImageInterpretation.h>
#include <datalace/property/ImageProperties.h>

#include <memory>

namespace datalace
{

// Scalar frames of one shape and type seen as one image of vector samples: component f of a
// sample is frame f's sample at the same position.
class AdapterInterlace : public AdapterImage
{
public:
    // The source must be readable and hold between 1 and 255 frames (InvalidArgument otherwise).
    AdapterInterlace(std::shared_ptr<MultiImageView> src, ImageInterpretation newInterpretation, bool hasAlpha);

    ImageCapabilitySet capabilities() const override { return m_capabilities; }
    const VectorXu64& shape() override { return m_shape; }
    DataType dataType() override { return m_type; }
    std::shared_ptr<const ImageProperties> properties() override { return m_propertyMap; }
    std::shared_ptr<const MetadataNode> metadata() const override { return m_metadata; }
    void readRegion(const RegionXu64& region, void* dst) override;
    void writeRegion(const RegionXu64& region, const void* src) override;
    // Keeps a copy; InvalidArgument "Properties cannot be null." for none.
    void setProperties(std::shared_ptr<const ImageProperties> properties) override;
    // Error "Metadata can't be modified".
    void setMetadata(std::shared_ptr<MetadataNode> metadata) override;

private:
    std::shared_ptr<MultiImageView> m_src;
    VectorXu64 m_shape;
    DataType m_type;
    ImageCapabilitySet m_capabilities;
    std::shared_ptr<ImageProperties> m_propertyMap;
    std::shared_ptr<MetadataNode> m_metadata;
    size_t m_componentCount = 0;
};

} // namespace datalace
