#pragma once

#include <datalace/ImageView.h>
#include <datalace/metadata/MetadataNode.h>
#include <datalace/property/ImageProperties.h>

#include <map>
#include <memory>
#include <string>

namespace formlace
{

// An image file that is not kept open: probed once at creation (shape, type, properties,
// metadata and extensions 3, 1, 2 cached), then opened anew for each read, each opening under
// one permit of the process-wide open-file limit. Reads of one proxy must not overlap.
class ProxyCacheImage : public datalace::ImageView
{
public:
    explicit ProxyCacheImage(const std::string& fileName);

    // Error "Extension <id> not found" for an extension the file's image did not give.
    std::shared_ptr<datalace::Extension> extension(size_t id) override;
    datalace::ImageCapabilitySet capabilities() const override;
    const datalace::VectorXu64& shape() override { return m_shape; }
    datalace::DataType dataType() override { return m_dataType; }
    std::shared_ptr<const datalace::ImageProperties> properties() override { return m_properties; }
    std::shared_ptr<const datalace::MetadataNode> metadata() const override { return m_metadata; }
    void readRegion(const datalace::RegionXu64& region, void* dst) override;
    size_t bufferSize() override;

    const std::string& fileName() const { return m_fileName; }

private:
    // Error "file \"<name>\" is not an image" when the file opens as something else.
    void openImage();
    void checkAndRegisterExtensions(const std::shared_ptr<datalace::ImageView>& image);

    std::shared_ptr<datalace::ImageProperties> m_properties;
    std::shared_ptr<datalace::MetadataNode> m_metadata;
    datalace::VectorXu64 m_shape;
    datalace::DataType m_dataType;
    std::map<size_t, std::shared_ptr<datalace::Extension>> m_extensions;
    std::string m_fileName;
    std::shared_ptr<datalace::ImageView> m_currentImage;
};

} // namespace formlace
