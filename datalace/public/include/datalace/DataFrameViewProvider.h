#pragma once

#include <datalace/DataFrameView.h>

#include <memory>

namespace datalace
{

class DataFrameViewProvider
{
public:
    DataFrameViewProvider() = delete;

    // The data frame itself when it is read-only already; Error without READ.
    static std::shared_ptr<DataFrameView> toReadOnly(std::shared_ptr<DataFrameView> dataframe);
    static bool isDataFrame(std::shared_ptr<View> view) { return toDataFrame(std::move(view)) != nullptr; }
    static std::shared_ptr<DataFrameView> toDataFrame(std::shared_ptr<View> view)
    {
        return std::dynamic_pointer_cast<DataFrameView>(std::move(view));
    }
};

} // namespace datalace
