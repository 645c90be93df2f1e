#include <datalace/DataFrameViewProvider.h>

#include <datalace/Exception.h>
#include <datalace/adapter/ForwardingAdapters.h>

namespace datalace
{

std::shared_ptr<DataFrameView> DataFrameViewProvider::toReadOnly(std::shared_ptr<DataFrameView> dataframe)
{
    if (!dataframe->capabilities().has(DataFrameCapability::READ))
        throw Error("DataFrameView does not have read capacity");
    if (dataframe->capabilities() == DataFrameCapabilitySet(DataFrameCapability::READ))
        return dataframe;
    return std::make_shared<AdapterDataFrameCapabilityRestrict>(std::move(dataframe),
                                                                DataFrameCapabilitySet(DataFrameCapability::READ));
}

} // namespace datalace
