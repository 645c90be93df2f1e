#pragma once

#include <datalace/ImageView.h>
#include <datalace/view/ExtensionRegister.h>

#include <cstdint>
#include <vector>

namespace datalace
{

// An image whose every element is one value, held once. Read-only (and reshapable).
class UniformImageViewImpl : public ImageView
{
public:
    // An empty value gives zero bytes. Checks nothing.
    UniformImageViewImpl(const VectorXu64& shape, DataType dataType, const void* value,
                         std::shared_ptr<const ImageProperties> properties, std::shared_ptr<const MetadataNode> metadata);

    // 2 (thread safe, parallel read) and 3 ("Uniform image", GENERATED).
    std::shared_ptr<Extension> extension(size_t id) override { return m_extensionRegister.extensionFromId(id); }
    ImageCapabilitySet capabilities() const override;
    const VectorXu64& shape() override { return m_shape; }
    DataType dataType() override { return m_dataType; }
    std::shared_ptr<const ImageProperties> properties() override { return m_properties; }
    std::shared_ptr<const MetadataNode> metadata() const override { return m_metadata; }
    // The value, whatever the index.
    void read(const VectorXu64& index, void* dst) override;
    // The value repeated for every element of the region.
    void readRegion(const RegionXu64& region, void* dst) override;
    // The value becomes zero bytes of the new type.
    void reshape(const VectorXu64& shape, DataType dataType) override;

private:
    DataType m_dataType;
    VectorXu64 m_shape;
    std::shared_ptr<const MetadataNode> m_metadata;
    std::shared_ptr<ImageProperties> m_properties;
    std::vector<uint8_t> m_value;
    ExtensionRegister m_extensionRegister;
};

} // namespace datalace
