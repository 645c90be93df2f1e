#include <datalace/metadata/PrettyPrintOptions.h>

namespace datalace
{

struct PrettyPrintOptions::Private
{
    uint32_t m_maxDepth = 3;
    bool m_displayValues = true;
    int32_t m_maxValueCount = 5;
    int32_t m_maxStringLength = 50;
    int32_t m_maxChildCount = -1;
    int32_t m_indentSize = 2;
    bool m_displayType = false;
    std::string m_floatFormat = ".6g";
};

PrettyPrintOptions::PrettyPrintOptions()
    : m_private(std::make_unique<Private>())
{
}

PrettyPrintOptions::PrettyPrintOptions(const PrettyPrintOptions& other)
    : m_private(std::make_unique<Private>(*other.m_private))
{
}

PrettyPrintOptions::PrettyPrintOptions(PrettyPrintOptions&& other) noexcept = default;

PrettyPrintOptions& PrettyPrintOptions::operator=(const PrettyPrintOptions& other)
{
    if (other.m_private && other.m_private != m_private)
        m_private = std::make_unique<Private>(*other.m_private);
    return *this;
}

PrettyPrintOptions& PrettyPrintOptions::operator=(PrettyPrintOptions&& other) noexcept = default;

PrettyPrintOptions::~PrettyPrintOptions() = default;

uint32_t PrettyPrintOptions::maxDepth() const { return m_private->m_maxDepth; }
bool PrettyPrintOptions::displayValues() const { return m_private->m_displayValues; }
int32_t PrettyPrintOptions::maxValueCount() const { return m_private->m_maxValueCount; }
int32_t PrettyPrintOptions::maxStringLength() const { return m_private->m_maxStringLength; }
int32_t PrettyPrintOptions::maxChildCount() const { return m_private->m_maxChildCount; }
int32_t PrettyPrintOptions::indentSize() const { return m_private->m_indentSize; }
bool PrettyPrintOptions::displayType() const { return m_private->m_displayType; }
const std::string& PrettyPrintOptions::floatFormat() const { return m_private->m_floatFormat; }

void PrettyPrintOptions::setMaxDepth(uint32_t maxDepth) { m_private->m_maxDepth = maxDepth; }
void PrettyPrintOptions::setDisplayValues(bool displayValues) { m_private->m_displayValues = displayValues; }
void PrettyPrintOptions::setMaxValueCount(int32_t maxValueCount) { m_private->m_maxValueCount = maxValueCount; }
void PrettyPrintOptions::setMaxStringLength(int32_t maxStringLength) { m_private->m_maxStringLength = maxStringLength; }
void PrettyPrintOptions::setMaxChildCount(int32_t maxChildCount) { m_private->m_maxChildCount = maxChildCount; }
void PrettyPrintOptions::setIndentSize(int32_t indentSize) { m_private->m_indentSize = indentSize; }
void PrettyPrintOptions::setDisplayType(bool displayType) { m_private->m_displayType = displayType; }
void PrettyPrintOptions::setFloatFormat(const std::string& floatFormat) { m_private->m_floatFormat = floatFormat; }

} // namespace datalace
