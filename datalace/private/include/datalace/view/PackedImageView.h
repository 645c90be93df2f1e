#pragma once

#include <datalace/ImageView.h>

namespace datalace
{

// The state of an image view whose samples are packed by an indexer (first axis fastest) in a
// storage of the derived class's: shape, type, element size, layout, and copies of the
// properties and metadata.
class PackedImageView : public ImageView
{
public:
    const VectorXu64& shape() override { return m_shape; }
    DataType dataType() override { return m_dataType; }
    std::shared_ptr<const ImageProperties> properties() override { return m_properties; }
    std::shared_ptr<const MetadataNode> metadata() const override { return m_metadata; }
    // Keeps a copy; InvalidArgument "Properties cannot be null." for none.
    void setProperties(std::shared_ptr<const ImageProperties> properties) override;
    // Keeps a copy, or none for null.
    void setMetadata(std::shared_ptr<MetadataNode> metadata) override;

protected:
    // The layout of `shape` and `dataType` (throws when its size overflows); no properties,
    // no metadata.
    PackedImageView(const VectorXu64& shape, DataType dataType);

    VectorXu64 m_shape;
    DataType m_dataType;
    size_t m_dataSize;
    Indexer m_indexer;
    std::shared_ptr<ImageProperties> m_properties;
    std::shared_ptr<MetadataNode> m_metadata;
};

} // namespace datalace
