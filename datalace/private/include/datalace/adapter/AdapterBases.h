#pragma once

// Bases of the lazy views computed from other views: one source image
// (TransitiveImageAdapter, RegionOnlyAdapter), the frames of a multi-image (AdapterImage), or
// an image seen as frames (AdapterMultiImage, LazyFramesAdapter). Adapters hold their sources
// by shared pointer and copy nothing.

#include <datalace/ImageView.h>
#include <datalace/MultiImageView.h>
#include <datalace/ParallelAccessExtension.h>
#include <datalace/view/ExtensionRegister.h>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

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

// A part of its source (a component, a slice) through which regions are only read and
// written: its properties, metadata, shape, layout and buffer cannot be changed or reached.
class RegionOnlyAdapter : public TransitiveImageAdapter
{
public:
    using TransitiveImageAdapter::TransitiveImageAdapter;

    // The source's, reduced to READ and WRITE.
    ImageCapabilitySet capabilities() const override;
    // NotImplemented, named after the call.
    void setProperties(std::shared_ptr<const ImageProperties> properties) override;
    void setMetadata(std::shared_ptr<MetadataNode> metadata) override;
    void reshape(const VectorXu64& shape, DataType type) override;
    const Indexer& indexer() override;
    void* buffer() override;
    const void* bufferReadOnly() const override;
    // The bytes of the whole part, packed.
    size_t bufferSize() override;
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

// Read-only frames of one source image, each made by makeFrame on first request and kept.
class LazyFramesAdapter : public AdapterMultiImage
{
public:
    static constexpr uint64_t MUTEX_POOL_COUNT = 64;

    MultiImageCapabilitySet capabilities() const override { return MultiImageCapabilitySet(MultiImageCapability::READ); }
    size_t frameCount() const override { return m_frames.size(); }
    // Error "Index out of range" past the last frame; the same object for one index.
    std::shared_ptr<ImageView> frame(size_t index) override;
    std::shared_ptr<const MetadataNode> metadata() const override { return m_metadata; }

protected:
    explicit LazyFramesAdapter(std::shared_ptr<ImageView> source);

    // Called once by the derived constructor: `count` frames, the source's metadata copied
    // (or an empty root) and, with `keepInterpretation`, the source's interpretation and
    // alpha recorded under "deinterlace/" so that interlacing the frames restores them.
    void prepareFrames(size_t count, bool keepInterpretation);
    const std::shared_ptr<ImageView>& source() const { return m_source; }

private:
    virtual std::shared_ptr<ImageView> makeFrame(size_t index) = 0;

    std::shared_ptr<ImageView> m_source;
    std::vector<std::shared_ptr<ImageView>> m_frames;
    std::shared_ptr<MetadataNode> m_metadata;
    std::array<std::mutex, MUTEX_POOL_COUNT> m_mutexes;
};

} // namespace datalace
