#pragma once

#include <datalace/DataFrameView.h>

#include <memory>

// Rows of one column copied between two data frames of the same column type.
class InternalViewTools
{
public:
    InternalViewTools() = delete;

    static void copyColumn(std::shared_ptr<datalace::DataFrameView> src, size_t indexColumnSrc, size_t originRowsSrc,
                           size_t rowCount, std::shared_ptr<datalace::DataFrameView> dest, size_t indexColumnDest,
                           size_t originRowsDest);
};
