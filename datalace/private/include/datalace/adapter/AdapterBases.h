#pragma once

// Bases of the lazy views computed from other views: one source image
// (TransitiveImageAdapter), the frames of a multi-image (AdapterImage), or an image seen as
// frames (AdapterMultiImage). Adapters hold their sources by shared pointer and copy nothing.

#include <datalace/ImageView.h>
#include <datalace/MultiImageView.h>
#include <datalace/ParallelAccessExtension.h>
#include <datalace/view/ExtensionRegister.h>

#include <memory>

namespace datalace
{

// Forwards to its one source whatever the derived adapter does not change.
class TransitiveImageAdapter : public ImageView
{
public:
    explicit TransitiveImageAdapter(std::shared_ptr<ImageView> src);

    // Own extensions first; the look-up table (6) is then asked of the source; anything else
    // is "extension not supported". Origin and parallel access are never the source's.
    std::shared_ptr<Extension> extension(size_t id) override;
    ImageCapabilitySet capabilities() const override { return m_src->capabilities(); }
    const VectorXu64& shape() override { return m_src->shape(); }
    DataType dataType() override { return m_src->dataType(); }
    std::shared_ptr<const ImageProperties> properties() override { return m_src->properties(); }
    std::shared_ptr<const MetadataNode> metadata() const override { return m_src->metadata(); }
    void readRegion(const RegionXu64& region, void* dst) override { m_src->readRegion(region, dst); }
    void setProperties(std::shared_ptr<const ImageProperties> properties) override { m_src->setProperties(properties); }
    void setMetadata(std::shared_ptr<MetadataNode> metadata) override { m_src->setMetadata(metadata); }
    void writeRegion(const RegionXu64& region, const void* src) override { m_src->writeRegion(region, src); }
    void reshape(const VectorXu64& shape, DataType type) override { m_src->reshape(shape, type); }
    const Indexer& indexer() override { return m_src->indexer(); }
    void* buffer() override { return m_src->buffer(); }
    const void* bufferReadOnly() const override { return m_src->bufferReadOnly(); }
    size_t bufferSize() override { return m_src->bufferSize(); }

protected:
    std::shared_ptr<ImageView> src() { return m_src; }
    std::shared_ptr<const ImageView> src() const { return m_src; }
    ExtensionRegister& extensions() { return m_extensions; }
    const ExtensionRegister& extensions() const { return m_extensions; }
    // The source's parallel-access flags reduced to this adapter's own capabilities; called
    // last by derived constructors.
    void buildParallelAccessExtension();

private:
    std::shared_ptr<ImageView> m_src;
    ExtensionRegister m_extensions;
};

// An image computed from several source images.
class AdapterImage : public ImageView
{
public:
    std::shared_ptr<Extension> extension(size_t id) override { return m_extensionRegister.extensionFromId(id); }

protected:
    ParallelAccessCapabilitySet determineParallelAccess(std::shared_ptr<ImageView> viewSrc);
    // The flags every frame allows; the multi-image must have a frame.
    ParallelAccessCapabilitySet determineParallelAccess(std::shared_ptr<MultiImageView> multiSrc);
    bool hasTileExtension();

    ExtensionRegister m_extensionRegister;
};

// Frames computed from one source image.
class AdapterMultiImage : public MultiImageView
{
public:
    std::shared_ptr<Extension> extension(size_t id) override { return m_extensionRegister.extensionFromId(id); }

protected:
    ExtensionRegister m_extensionRegister;
};

} // namespace datalace
