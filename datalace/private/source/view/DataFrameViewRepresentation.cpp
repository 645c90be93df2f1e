// Text table of a data frame: names (and units), at most 30 rows (the middle of longer
// tables left out), the first and last columns plus as many inner ones as fit in 80.
#include <datalace/DataFrameView.h>

#include <datalace/Exception.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace datalace
{

namespace
{

constexpr size_t MINIMAL_SPACE_BETWEEN_COLUMN = 2;
constexpr size_t MINIMAL_COLUMN_WIDTH = 8;
constexpr size_t MAXIMAL_COLUMN_WIDTH = 30;
constexpr size_t MAXIMAL_LINE_COUNT = 30;
constexpr size_t MAXIMAL_COLUMN_COUNT = 80;
const std::string SKIPPED_CONTENT = "...";
constexpr size_t SKIPPED_CONTENT_INDEX = std::numeric_limits<size_t>::max();

std::vector<size_t> determineRowsToDisplay(size_t numRows)
{
    std::vector<size_t> rows;
    if (numRows <= MAXIMAL_LINE_COUNT)
    {
        for (size_t row = 0; row < numRows; ++row)
            rows.push_back(row);
        return rows;
    }
    const size_t half = MAXIMAL_LINE_COUNT / 2;
    for (size_t row = 0; row < half; ++row)
        rows.push_back(row);
    rows.push_back(SKIPPED_CONTENT_INDEX);
    for (size_t row = numRows - (half - 1); row < numRows; ++row)
        rows.push_back(row);
    return rows;
}

std::string buildColumnName(const DataFrameView& dataFrame, size_t column)
{
    const std::string name = dataFrame.columnName(column);
    try
    {
        const std::string& unit = const_cast<DataFrameView&>(dataFrame).unit(column);
        if (!unit.empty())
            return fmt::format("{0} ({1})", name, unit);
    }
    catch (const Error&)
    {
    }
    return name;
}

template <typename T, typename Shown = T>
std::string number(const DataFrameView& dataFrame, size_t row, size_t column)
{
    T value{};
    dataFrame.read(column, row, 1, &value);
    return fmt::format("{0}", static_cast<Shown>(value));
}

std::string stringFromValue(const DataFrameView& dataFrame, size_t row, size_t column)
{
    switch (static_cast<DataTypeId>(dataFrame.columnDataType(column).id()))
    {
    case DataTypeId::UINT8: return number<uint8_t, uint32_t>(dataFrame, row, column);
    case DataTypeId::UINT16: return number<uint16_t, uint32_t>(dataFrame, row, column);
    case DataTypeId::UINT32: return number<uint32_t>(dataFrame, row, column);
    case DataTypeId::UINT64: return number<uint64_t>(dataFrame, row, column);
    case DataTypeId::INT8: return number<int8_t, int32_t>(dataFrame, row, column);
    case DataTypeId::INT16: return number<int16_t, int32_t>(dataFrame, row, column);
    case DataTypeId::INT32: return number<int32_t>(dataFrame, row, column);
    case DataTypeId::INT64: return number<int64_t>(dataFrame, row, column);
    case DataTypeId::FLOAT: return number<float>(dataFrame, row, column);
    case DataTypeId::DOUBLE: return number<double>(dataFrame, row, column);
    case DataTypeId::UTF8_STRING:
    {
        std::string text;
        dataFrame.read(column, row, 1, &text);
        return text;
    }
    default:
        throw Error("Type not handled");
    }
}

struct ColumnText
{
    std::string title;
    size_t width = 0;
    std::vector<std::string> cells;
};

std::vector<ColumnText> readColumnsContent(size_t columnCount, const std::vector<size_t>& rows,
                                           const DataFrameView& dataFrame)
{
    std::vector<ColumnText> columns(columnCount);
    for (size_t c = 0; c < columnCount; ++c)
    {
        ColumnText& column = columns[c];
        column.cells.resize(rows.size());
        column.title = buildColumnName(dataFrame, c);
        column.width = std::max(column.title.size() + MINIMAL_SPACE_BETWEEN_COLUMN, MINIMAL_COLUMN_WIDTH);
        for (size_t p = 0; p < rows.size(); ++p)
        {
            std::string cell = SKIPPED_CONTENT;
            if (rows[p] != SKIPPED_CONTENT_INDEX)
            {
                cell = stringFromValue(dataFrame, rows[p], c);
                if (cell.size() > MAXIMAL_COLUMN_WIDTH)
                    cell = cell.substr(0, MAXIMAL_COLUMN_WIDTH - SKIPPED_CONTENT.size()) + SKIPPED_CONTENT;
            }
            column.width = std::max(column.width, cell.size());
            column.cells[p] = std::move(cell);
        }
    }
    return columns;
}

std::vector<size_t> determineColumnsToDisplay(const std::vector<ColumnText>& columns)
{
    if (columns.size() == 1)
        return {0};
    const size_t last = columns.size() - 1;
    size_t sum = columns[0].width + columns[last].width;
    std::vector<size_t> shown{0};
    bool stopped = false;
    for (size_t i = 1; i < last; ++i)
    {
        sum += columns[i].width;
        if (sum >= MAXIMAL_COLUMN_COUNT)
        {
            stopped = true;
            break;
        }
        shown.push_back(i);
    }
    if (stopped)
        shown.push_back(SKIPPED_CONTENT_INDEX);
    shown.push_back(last);
    return shown;
}

void appendField(std::string& line, const std::string& text, size_t width)
{
    line += text;
    if (text.size() < width)
        line.append(width - text.size(), ' ');
}

} // namespace

std::string exportDataFrameToString(const DataFrameView* dataFrame)
{
    const Vector2u64& shape = dataFrame->shape();
    const size_t columnCount = shape[0];
    const std::vector<size_t> rows = determineRowsToDisplay(shape[1]);
    if (columnCount == 0)
        return "Empty";
    const std::vector<ColumnText> columns = readColumnsContent(columnCount, rows, *dataFrame);
    const std::vector<size_t> shown = determineColumnsToDisplay(columns);

    auto line = [&](const std::function<const std::string&(const ColumnText&)>& textOf) {
        std::string text;
        for (size_t index : shown)
        {
            if (index == SKIPPED_CONTENT_INDEX)
                appendField(text, SKIPPED_CONTENT, MINIMAL_COLUMN_WIDTH + 1);
            else
                appendField(text, textOf(columns[index]), columns[index].width + 1);
        }
        return text + "\n";
    };
    std::string result = line([](const ColumnText& column) -> const std::string& { return column.title; });
    for (size_t p = 0; p < rows.size(); ++p)
        result += line([p](const ColumnText& column) -> const std::string& { return column.cells[p]; });
    return result;
}

} // namespace datalace
