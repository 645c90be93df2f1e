#include <datalace/helper/InternalViewTools.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>

#include <fmt/format.h>

#include <string>
#include <vector>

using namespace datalace;

void InternalViewTools::copyColumn(std::shared_ptr<DataFrameView> src, size_t indexColumnSrc, size_t originRowsSrc,
                                   size_t rowCount, std::shared_ptr<DataFrameView> dest, size_t indexColumnDest,
                                   size_t originRowsDest)
{
    if (rowCount == 0)
        return;
    if (!src->support(DataFrameCapability::READ))
        throw InvalidArgument("The source DataFrameView does not have the READ capability");
    if (!dest->support(DataFrameCapability::WRITE))
        throw InvalidArgument("The destination DataFrameView does not have the WRITE capability");
    const DataType type = src->columnDataType(indexColumnSrc);
    const DataType destType = dest->columnDataType(indexColumnDest);
    if (type != destType)
        throw Error(fmt::format("Columns to copy must have the data type in both DataFrame - Source has type {0} and "
                                "Destination has type {1}",
                                type.toString(), destType.toString()));
    if (type.primitiveType() == PrimitiveTypeId::UNICODE_STRING)
    {
        std::vector<std::string> values(checked::multiply(rowCount, std::max<size_t>(1, type.elementCount())));
        src->read(indexColumnSrc, originRowsSrc, rowCount, values.data());
        dest->write(indexColumnDest, originRowsDest, rowCount, values.data());
        return;
    }
    std::vector<uint8_t> bytes(checked::multiply(rowCount, type.byteCount()));
    src->read(indexColumnSrc, originRowsSrc, rowCount, bytes.data());
    dest->write(indexColumnDest, originRowsDest, rowCount, bytes.data());
}
