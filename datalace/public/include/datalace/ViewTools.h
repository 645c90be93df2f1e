#pragma once

#include <datalace/DataFrameView.h>
#include <datalace/ImageView.h>

#include <memory>

namespace datalace
{

// Whole-view copies.
class ViewTools
{
public:
    ViewTools() = delete;

    // `dest` takes the shape, type, properties, metadata and samples of `src`.
    static void copy(std::shared_ptr<ImageView> src, std::shared_ptr<ImageView> dest);
    // `dst` takes the columns, rows, values and, where it keeps units, the units of `src`.
    static void copy(std::shared_ptr<DataFrameView> src, std::shared_ptr<DataFrameView> dst);
};

} // namespace datalace
