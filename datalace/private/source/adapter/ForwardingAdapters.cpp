#include <datalace/adapter/ForwardingAdapters.h>

#include <datalace/Exception.h>
#include <datalace/LutExtension.h>
#include <datalace/view/StandardColumnUnitExtension.h>
#include <datalace/view/ViewOriginExtensionNode.h>

namespace datalace
{

// ---- Proxy ----------------------------------------------------------------------------------

AdapterImageProxy::AdapterImageProxy(std::shared_ptr<ImageView> src)
    : TransitiveImageAdapter(src)
    , m_propertyMap(src->properties())
    , m_metadata(src->metadata())
{
    extensions().add(ViewOriginExtension::EXTENSION_ID, std::make_shared<ViewOriginExtensionNode>("Proxy", src));
    buildParallelAccessExtension();
}

AdapterImageProxy::AdapterImageProxy(std::shared_ptr<ImageView> src, std::shared_ptr<const ImageProperties> properties,
                                     std::shared_ptr<const MetadataNode> metadata)
    : TransitiveImageAdapter(src)
{
    const auto sourceProperties = properties ? properties : src->properties();
    if (sourceProperties)
        m_propertyMap = sourceProperties->clone();
    if (metadata)
        m_metadata = metadata->clone();
    extensions().add(ViewOriginExtension::EXTENSION_ID, std::make_shared<ViewOriginExtensionNode>("Proxy", src));
    buildParallelAccessExtension();
}

void AdapterImageProxy::setProperties(std::shared_ptr<const ImageProperties> properties)
{
    if (!properties)
        throw InvalidArgument("Properties cannot be null.");
    m_propertyMap = properties->clone();
}

void AdapterImageProxy::setMetadata(std::shared_ptr<MetadataNode> metadata)
{
    m_metadata = metadata ? metadata->clone() : nullptr;
}

// ---- Image capability restriction -----------------------------------------------------------

AdapterImageCapabilityRestrict::AdapterImageCapabilityRestrict(std::shared_ptr<ImageView> src,
                                                               ImageCapabilitySet capabilities)
    : TransitiveImageAdapter(src)
    , m_capabilities(capabilities & src->capabilities())
{
    if (m_capabilities == ImageCapabilitySet())
        throw InvalidArgument("The source image has none of the capabilities to keep");
    extensions().add(ViewOriginExtension::EXTENSION_ID,
                     std::make_shared<ViewOriginExtensionNode>("CapabilityRestriction", src));
    buildParallelAccessExtension();
}

std::shared_ptr<const MetadataNode> AdapterImageCapabilityRestrict::metadata() const
{
    return keeps(ImageCapability::READ) ? src()->metadata() : ImageView::metadata();
}

void AdapterImageCapabilityRestrict::read(const VectorXu64& index, void* dst)
{
    if (keeps(ImageCapability::READ))
        src()->read(index, dst);
    else
        ImageView::read(index, dst);
}

void AdapterImageCapabilityRestrict::readRegion(const RegionXu64& region, void* dst)
{
    if (keeps(ImageCapability::READ))
        src()->readRegion(region, dst);
    else
        ImageView::readRegion(region, dst);
}

void AdapterImageCapabilityRestrict::setProperties(std::shared_ptr<const ImageProperties> properties)
{
    if (keeps(ImageCapability::WRITE))
        src()->setProperties(std::move(properties));
    else
        ImageView::setProperties(std::move(properties));
}

void AdapterImageCapabilityRestrict::setMetadata(std::shared_ptr<MetadataNode> metadata)
{
    if (keeps(ImageCapability::WRITE))
        src()->setMetadata(std::move(metadata));
    else
        ImageView::setMetadata(std::move(metadata));
}

void AdapterImageCapabilityRestrict::write(const VectorXu64& index, const void* source)
{
    if (keeps(ImageCapability::WRITE))
        src()->write(index, source);
    else
        ImageView::write(index, source);
}

void AdapterImageCapabilityRestrict::writeRegion(const RegionXu64& region, const void* source)
{
    if (keeps(ImageCapability::WRITE))
        src()->writeRegion(region, source);
    else
        ImageView::writeRegion(region, source);
}

void AdapterImageCapabilityRestrict::reshape(const VectorXu64& shape, DataType type)
{
    if (keeps(ImageCapability::WRITE))
        src()->reshape(shape, type);
    else
        ImageView::reshape(shape, type);
}

const Indexer& AdapterImageCapabilityRestrict::indexer()
{
    return keeps(ImageCapability::MEMORY_ACCESS) ? src()->indexer() : ImageView::indexer();
}

void* AdapterImageCapabilityRestrict::buffer()
{
    return keeps(ImageCapability::MEMORY_ACCESS) ? src()->buffer() : ImageView::buffer();
}

size_t AdapterImageCapabilityRestrict::bufferSize()
{
    return keeps(ImageCapability::MEMORY_ACCESS) ? src()->bufferSize() : ImageView::bufferSize();
}

// ---- Data-frame capability restriction ------------------------------------------------------

namespace
{

std::vector<std::string> unitsOf(DataFrameView& frame)
{
    std::vector<std::string> units;
    for (size_t i = 0; i < frame.shape()[0]; ++i)
        units.push_back(frame.unit(i));
    return units;
}

} // namespace

AdapterDataFrameCapabilityRestrict::AdapterDataFrameCapabilityRestrict(std::shared_ptr<DataFrameView> src,
                                                                       DataFrameCapabilitySet capabilities)
    : m_src(std::move(src))
    , m_capabilities(capabilities & m_src->capabilities())
    , m_unitsRead(std::make_shared<StandardColumnUnitExtension>(unitsOf(*m_src),
                                                                !m_capabilities.has(DataFrameCapability::WRITE)))
{
}

std::shared_ptr<Extension> AdapterDataFrameCapabilityRestrict::extension(size_t id)
{
    if (id == ColumnUnitExtension::EXTENSION_ID)
        return m_unitsRead;
    return m_src->extension(id);
}

void AdapterDataFrameCapabilityRestrict::require(DataFrameCapability flag, const char* message) const
{
    if (!m_capabilities.has(flag))
        throw Error(message);
}

void AdapterDataFrameCapabilityRestrict::read(size_t column, size_t offset, size_t count, void* dst) const
{
    require(DataFrameCapability::READ, "DataFrame does not have READ capability");
    m_src->read(column, offset, count, dst);
}

void AdapterDataFrameCapabilityRestrict::write(size_t column, size_t offset, size_t count, const void* src)
{
    require(DataFrameCapability::WRITE, "DataFrame does not have WRITE capability");
    m_src->write(column, offset, count, src);
}

void AdapterDataFrameCapabilityRestrict::addColumn(const std::string& name, DataType dtype)
{
    require(DataFrameCapability::RESHAPE, "DataFrame does not have RESHAPE capability");
    m_src->addColumn(name, dtype);
}

void AdapterDataFrameCapabilityRestrict::addRows(size_t offset, size_t count)
{
    require(DataFrameCapability::RESHAPE, "DataFrame does not have RESHAPE capability");
    m_src->addRows(offset, count);
}

void AdapterDataFrameCapabilityRestrict::removeColumn(size_t index)
{
    require(DataFrameCapability::RESHAPE, "DataFrame does not have RESHAPE capability");
    m_src->removeColumn(index);
}

void AdapterDataFrameCapabilityRestrict::removeRows(size_t offset, size_t count)
{
    require(DataFrameCapability::RESHAPE, "DataFrame does not have RESHAPE capability");
    m_src->removeRows(offset, count);
}

// ---- Look-up table --------------------------------------------------------------------------

LutImageAdapter::LutImageAdapter(std::shared_ptr<ImageView> src, const LookUpTable& lut)
    : TransitiveImageAdapter(std::move(src))
{
    extensions().add(LutExtension::EXTENSION_ID, std::make_shared<StandardLutExtension>(lut));
}

} // namespace datalace
