#include <datalace/view/PackedImageView.h>

#include <datalace/Exception.h>
#include <datalace/metadata/MetadataNode.h>
#include <datalace/property/ImageProperties.h>

namespace datalace
{

PackedImageView::PackedImageView(const VectorXu64& shape, DataType dataType)
    : m_shape(shape)
    , m_dataType(dataType)
    , m_dataSize(dataType.byteCount())
    , m_indexer(shape, dataType)
{
}

void PackedImageView::setProperties(std::shared_ptr<const ImageProperties> properties)
{
    if (!properties)
        throw InvalidArgument("Properties cannot be null.");
    m_properties = properties->clone();
}

void PackedImageView::setMetadata(std::shared_ptr<MetadataNode> metadata)
{
    m_metadata = metadata ? metadata->clone() : nullptr;
}

} // namespace datalace
