#pragma once

#include <datalace/DataFrameView.h>

#include <string>
#include <vector>

namespace datalace
{

// One unit per column ("" for none); a read-only list refuses every change.
class StandardColumnUnitExtension : public ColumnUnitExtension
{
public:
    StandardColumnUnitExtension(const std::vector<std::string>& units, bool readonly);

    // Error "column index is out of range".
    const std::string& unit(size_t columnIndex) const override;
    // Error "unit is read only, impossible to modify it" first, then the index error.
    void setUnit(size_t columnIndex, const std::string& unit) override;
    void add(const std::string& unit);
    void remove(size_t columnIndex);

private:
    void requireWritable() const;
    void requireColumn(size_t columnIndex) const;

    std::vector<std::string> m_units;
    bool m_readonly;
};

} // namespace datalace
