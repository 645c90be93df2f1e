#include <datalace/ViewTools.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>
#include <datalace/InternalLogger.h>
#include <datalace/RegionCopier.h>
#include <datalace/helper/InternalViewTools.h>

#include <string>
#include <vector>

namespace datalace
{

// ---- Whole-image copy -----------------------------------------------------------------------

namespace
{

void defaultImageCopy(ImageView& src, ImageView& dest)
{
    const RegionXu64 full = RegionXu64::createFullRegion(src.shape());
    std::vector<uint8_t> samples(checked::multiply(full.elementCount(), src.dataType().byteCount()));
    src.readRegion(full, samples.data());
    dest.writeRegion(full, samples.data());
}

} // namespace

void ViewTools::copy(std::shared_ptr<ImageView> src, std::shared_ptr<ImageView> dest)
{
    const VectorXu64 shape = src->shape();
    if (!src->support(ImageCapability::READ))
        throw InvalidArgument("The source ImageView does not have the READ capability");
    const bool needsReshape = shape != dest->shape() || src->dataType() != dest->dataType();
    if (!dest->support(ImageCapability::WRITE))
        throw InvalidArgument("The destination ImageView does not have the WRITE capability");
    if (needsReshape && !dest->support(ImageCapability::RESHAPE))
        throw InvalidArgument("The destination ImageView does not have the RESHAPE capability");
    if (needsReshape)
        dest->reshape(shape, src->dataType());
    dest->setProperties(src->properties()->clone());
    auto metadata = src->metadata();
    dest->setMetadata(metadata ? metadata->deepClone() : nullptr);

    const bool srcMemory = src->support(ImageCapability::MEMORY_ACCESS);
    const bool destMemory = dest->support(ImageCapability::MEMORY_ACCESS);
    const RegionXu64 full = RegionXu64::createFullRegion(shape);
    if (srcMemory && destMemory)
    {
        RegionCopier(src->indexer(), dest->indexer(), VectorXu64::createUniform(shape.size(), 0),
                     VectorXu64::createUniform(shape.size(), 0), shape)
            .copy(static_cast<const uint8_t*>(src->bufferReadOnly()), static_cast<uint8_t*>(dest->buffer()));
    }
    else if (srcMemory && src->indexer() == Indexer(dest->shape(), dest->dataType()))
        dest->writeRegion(full, src->bufferReadOnly());
    else if (destMemory && dest->indexer() == Indexer(shape, src->dataType()))
        src->readRegion(full, dest->buffer());
    else
        defaultImageCopy(*src, *dest);
}

void ViewTools::copy(std::shared_ptr<DataFrameView> src, std::shared_ptr<DataFrameView> dst)
{
    const Vector2u64 shape = src->shape();
    if (!src->support(DataFrameCapability::READ))
        throw InvalidArgument("The source DataFrameView does not have the READ capability");
    const bool shapeDiffers = shape != dst->shape();
    if (!dst->support(DataFrameCapability::WRITE))
        throw InvalidArgument("The destination DataFrameView does not have the WRITE capability");
    if (shapeDiffers && !dst->support(DataFrameCapability::RESHAPE))
        throw InvalidArgument("The destination DataFrameView does not have the RESHAPE capability");
    bool needsReshape = shapeDiffers;
    for (size_t c = 0; !needsReshape && c < shape[0]; ++c)
        needsReshape = dst->columnDataType(c) != src->columnDataType(c);
    if (needsReshape)
    {
        std::vector<std::string> names;
        std::vector<DataType> types;
        for (size_t c = 0; c < shape[0]; ++c)
        {
            names.push_back(src->columnName(c));
            types.push_back(src->columnDataType(c));
        }
        dst->reshape(shape, names.data(), types.data());
    }
    for (size_t c = 0; c < shape[0]; ++c)
        InternalViewTools::copyColumn(src, c, 0, shape[1], dst, c, 0);
    try
    {
        for (size_t c = 0; c < shape[0]; ++c)
            dst->setUnit(c, src->unit(c));
    }
    catch (const Error&)
    {
        DATALACE_LOG_WARN("Units cannot be copied into destination DataFrame since it does not support the "
                          "'ColumnUnit' extension");
    }
}

} // namespace datalace
