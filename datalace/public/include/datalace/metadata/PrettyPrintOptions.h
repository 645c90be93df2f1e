#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace datalace
{

// Settings bounding the text of MetadataNode::prettyPrint. Nothing is validated when set.
class PrettyPrintOptions
{
public:
    PrettyPrintOptions();
    PrettyPrintOptions(const PrettyPrintOptions& other);
    PrettyPrintOptions(PrettyPrintOptions&& other) noexcept;
    PrettyPrintOptions& operator=(const PrettyPrintOptions& other);
    PrettyPrintOptions& operator=(PrettyPrintOptions&& other) noexcept;
    ~PrettyPrintOptions();

    // Children are listed only for nodes shallower than this (root depth 0). Default 3.
    uint32_t maxDepth() const;
    // Default true.
    bool displayValues() const;
    // Longer values show this many elements (the first ones and the last); <= 0 all. Default 5.
    int32_t maxValueCount() const;
    // Longer texts are cut to this many bytes; <= 0 whole. Default 50.
    int32_t maxStringLength() const;
    // Children listed per node (at least one); negative lists all. Default -1.
    int32_t maxChildCount() const;
    // Width of each level's indentation. Default 2.
    int32_t indentSize() const;
    // Default false.
    bool displayType() const;
    // fmt format of FLOAT and DOUBLE elements (the part after the colon). Default ".6g".
    const std::string& floatFormat() const;

    void setMaxDepth(uint32_t maxDepth);
    void setDisplayValues(bool displayValues);
    void setMaxValueCount(int32_t maxValueCount);
    void setMaxStringLength(int32_t maxStringLength);
    void setMaxChildCount(int32_t maxChildCount);
    void setIndentSize(int32_t indentSize);
    void setDisplayType(bool displayType);
    void setFloatFormat(const std::string& floatFormat);

private:
    struct Private;
    std::unique_ptr<Private> m_private;
};

} // namespace datalace
