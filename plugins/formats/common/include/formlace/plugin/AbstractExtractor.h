#pragma once

#include <formlace/plugin/ExtensionRegister.h>

#include <datalace/ImageView.h>
#include <datalace/metadata/MetadataNode.h>
#include <datalace/property/ImageProperties.h>

#include <memory>

namespace formlace
{

// The read-only image view base of the format readers: a concrete extractor fills the fields
// in its constructor (throwing on any failure) and implements readRegion.
class AbstractExtractor : public datalace::ImageView
{
public:
    std::shared_ptr<datalace::Extension> extension(size_t id) override { return m_extensions.extensionFromId(id); }
    datalace::ImageCapabilitySet capabilities() const override { return m_capabilities; }
    const datalace::VectorXu64& shape() override { return m_shape; }
    datalace::DataType dataType() override { return m_type; }
    std::shared_ptr<const datalace::ImageProperties> properties() override { return m_properties; }
    std::shared_ptr<const datalace::MetadataNode> metadata() const override { return m_metadata; }

protected:
    datalace::VectorXu64 m_shape;
    datalace::DataType m_type;
    std::shared_ptr<datalace::ImageProperties> m_properties;
    std::shared_ptr<datalace::MetadataNode> m_metadata;
    datalace::ImageCapabilitySet m_capabilities;
    ExtensionRegister m_extensions;
};

} // namespace formlace
