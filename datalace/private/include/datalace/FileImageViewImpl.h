#pragma once

#include <datalace/RandomAccess.h>
#include <datalace/view/PackedImageView.h>

#include <string>

namespace datalace
{

// A scratch image whose samples live raw (no header, first axis fastest) in a file that the
// view owns and removes when it is destroyed.
class FileImageViewImpl : public PackedImageView
{
public:
    // Opens or creates the file and grows it to the image; throws Error when it cannot.
    FileImageViewImpl(const std::string& filePath, const VectorXu64& shape, DataType dataType,
                      std::shared_ptr<ImageProperties> properties, std::shared_ptr<MetadataNode> metadata);
    ~FileImageViewImpl() override;

    // 3 only ("Disk Image", DRIVE).
    std::shared_ptr<Extension> extension(size_t id) override;
    ImageCapabilitySet capabilities() const override;
    void read(const VectorXu64& index, void* dst) override;
    void readRegion(const RegionXu64& region, void* dst) override;
    void write(const VectorXu64& index, const void* src) override;
    void writeRegion(const RegionXu64& region, const void* src) override;
    // Grows (never shrinks) the file; zeroes the new last element; resets the properties.
    void reshape(const VectorXu64& shape, DataType dataType) override;

    const std::string& filePath() const { return m_filePath; }

private:
    void internalReshape(const VectorXu64& shape, DataType dataType, std::shared_ptr<const ImageProperties> properties);

    std::string m_filePath;
    std::shared_ptr<RandomAccess> m_randomAccess;
    std::shared_ptr<ViewOriginExtension> m_viewOrigin;
};

} // namespace datalace
