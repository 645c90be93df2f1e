#include <datalace/metadata/MetadataNode.h>

#include <datalace/Exception.h>
#include <datalace/VariantDataValueConverter.h>
#include <datalace/metadata/MetadataIteratorObject.h>

#include <fmt/format.h>

#include <iterator>
#include <mutex>

namespace datalace
{

struct MetadataNode::Private
{
    Private(const std::string& key, std::shared_ptr<VariantDataValue> value)
        : m_key(key)
        , m_value(std::move(value))
    {
    }

    // Deep copy; the source's mutex is not taken.
    Private(const Private& other)
        : m_key(other.m_key)
        , m_value(other.m_value ? other.m_value->clone() : nullptr)
    {
        for (const auto& entry : other.m_children)
            m_children.emplace_hint(m_children.end(), entry.first, entry.second->clone());
    }

    std::string prettyPrint(const PrettyPrintOptions& options, uint32_t currentDepth,
                            const std::string& previousIndent, bool parentHasAnotherNode) const;
    static std::string getIndentPrettyPrint(const PrettyPrintOptions& options, uint32_t currentDepth,
                                            bool forChild, bool hasAnotherNode);
    static void addValuePrettyPrint(std::string& currentString, const std::shared_ptr<VariantDataValue>& value,
                                    const PrettyPrintOptions& options);
    static void addOneValuePrettyPrint(std::string& currentString, const std::shared_ptr<VariantDataValue>& value,
                                       const PrettyPrintOptions& options, size_t indexSubValue);
    static void addHiddenChildPrettyPrint(std::string& currentString, size_t childCount);

    std::string m_key;
    std::shared_ptr<VariantDataValue> m_value;
    MetadataChildren m_children;
    mutable std::mutex m_mutex;
};

MetadataNode::MetadataNode(const std::string& key, std::shared_ptr<VariantDataValue> value)
    : m_private(std::make_unique<Private>(key, std::move(value)))
{
}

MetadataNode::MetadataNode(const MetadataNode& other)
    : m_private(std::make_unique<Private>(*other.m_private))
{
}

MetadataNode& MetadataNode::operator=(const MetadataNode& other)
{
    if (other.m_private && other.m_private != m_private)
        m_private = std::make_unique<Private>(*other.m_private); // complete before the old is freed
    return *this;
}

MetadataNode::MetadataNode(MetadataNode&& other) noexcept = default;
MetadataNode& MetadataNode::operator=(MetadataNode&& other) noexcept = default;
MetadataNode::~MetadataNode() = default;

std::shared_ptr<MetadataNode> MetadataNode::clone() const
{
    return std::make_shared<MetadataNode>(*this);
}

std::shared_ptr<MetadataNode> MetadataNode::deepClone() const
{
    return clone();
}

const std::string& MetadataNode::key() const
{
    return m_private->m_key;
}

std::shared_ptr<VariantDataValue> MetadataNode::value() const
{
    return m_private->m_value;
}

size_t MetadataNode::childCount() const
{
    return m_private->m_children.size();
}

bool MetadataNode::hasChild(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_private->m_mutex);
    return m_private->m_children.count(key) != 0;
}

std::shared_ptr<const MetadataNode> MetadataNode::child(const std::string& key) const
{
    return const_cast<MetadataNode*>(this)->child(key);
}

std::shared_ptr<MetadataNode> MetadataNode::child(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_private->m_mutex);
    const auto found = m_private->m_children.find(key);
    if (found == m_private->m_children.end())
        throw Error(fmt::format("Key '{0}' not found in children of '{1}' node", key, m_private->m_key));
    return found->second;
}

void MetadataNode::addChild(std::shared_ptr<MetadataNode> child)
{
    const std::string& childKey = child->key();
    std::lock_guard<std::mutex> lock(m_private->m_mutex);
    // One path for insertion and replacement; the entry keeps its place in the map, so
    // iterators standing on it stay valid.
    auto entry = m_private->m_children.lower_bound(childKey);
    if (entry == m_private->m_children.end() || entry->first != childKey)
        entry = m_private->m_children.emplace_hint(entry, childKey, nullptr);
    entry->second = std::move(child);
}

void MetadataNode::removeChild(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_private->m_mutex);
    m_private->m_children.erase(key);
}

MetadataNodeIterator MetadataNode::begin()
{
    return MetadataNodeIterator(
        new MetadataIteratorObject(m_private->m_children.begin(), m_private->m_children.end()));
}

MetadataNodeIterator MetadataNode::end()
{
    return MetadataNodeIterator(
        new MetadataIteratorObject(m_private->m_children.end(), m_private->m_children.end()));
}

ConstMetadataNodeIterator MetadataNode::begin() const
{
    return cbegin();
}

ConstMetadataNodeIterator MetadataNode::end() const
{
    return cend();
}

ConstMetadataNodeIterator MetadataNode::cbegin() const
{
    return ConstMetadataNodeIterator(
        new ConstMetadataIteratorObject(m_private->m_children.cbegin(), m_private->m_children.cend()));
}

ConstMetadataNodeIterator MetadataNode::cend() const
{
    return ConstMetadataNodeIterator(
        new ConstMetadataIteratorObject(m_private->m_children.cend(), m_private->m_children.cend()));
}

std::string MetadataNode::prettyPrint(const PrettyPrintOptions& options) const
{
    return m_private->prettyPrint(options, 0, std::string(), false);
}

std::string MetadataNode::toString() const
{
    return prettyPrint(PrettyPrintOptions());
}

// Connector ("|__ ") before a node's key, or the continuation ("|   " or blanks) that its
// descendants' lines carry in its column.
std::string MetadataNode::Private::getIndentPrettyPrint(const PrettyPrintOptions& options, uint32_t currentDepth,
                                                        bool forChild, bool hasAnotherNode)
{
    if (currentDepth == 0)
        return std::string();
    // A negative width converts to a huge size, which std::string refuses with length_error.
    const size_t width = static_cast<size_t>(static_cast<int64_t>(options.indentSize()));
    if (!forChild)
        return "|" + std::string(width, '_') + " ";
    return (hasAnotherNode ? "|" : " ") + std::string(width, ' ') + " ";
}

std::string MetadataNode::Private::prettyPrint(const PrettyPrintOptions& options, uint32_t currentDepth,
                                               const std::string& previousIndent, bool parentHasAnotherNode) const
{
    const std::string indentForNode = getIndentPrettyPrint(options, currentDepth, false, false);
    std::string text = previousIndent + indentForNode + m_key;
    const size_t childCount = m_children.size();
    if (childCount > 0)
        text += "  childCount=" + std::to_string(childCount);
    addValuePrettyPrint(text, m_value, options);
    if (childCount == 0)
        return text;

    const std::string currentChildIndent =
        previousIndent + getIndentPrettyPrint(options, currentDepth, true, parentHasAnotherNode);
    size_t printed = 0;
    if (currentDepth < options.maxDepth())
    {
        for (auto entry = m_children.begin(); entry != m_children.end();)
        {
            const auto following = std::next(entry);
            const bool hasAnotherNode = following != m_children.end();
            text += "\n" + entry->second->m_private->prettyPrint(options, currentDepth + 1, currentChildIndent,
                                                                 hasAnotherNode);
            ++printed;
            entry = following;
            if (hasAnotherNode && options.maxChildCount() >= 0 &&
                printed >= static_cast<size_t>(options.maxChildCount()))
                break;
        }
    }
    if (printed < childCount)
    {
        text += "\n" + currentChildIndent + indentForNode;
        addHiddenChildPrettyPrint(text, childCount - printed);
    }
    return text;
}

void MetadataNode::Private::addHiddenChildPrettyPrint(std::string& currentString, size_t childCount)
{
    if (childCount == 1)
        currentString += "1 hidden child";
    else
        currentString += std::to_string(childCount) + " hidden children";
}

void MetadataNode::Private::addValuePrettyPrint(std::string& currentString,
                                                const std::shared_ptr<VariantDataValue>& value,
                                                const PrettyPrintOptions& options)
{
    if (!value)
        return;
    const size_t count = value->count();
    const bool multiple = count > 1;
    if (options.displayType() || options.displayValues() || multiple)
        currentString += ": ";
    if (options.displayType())
        currentString += value->type().toString();
    if (multiple)
        currentString += "[" + std::to_string(count) + "]";
    if (!options.displayValues())
        return;
    if (options.displayType() || multiple)
        currentString += " -> ";
    if (!multiple)
    {
        addOneValuePrettyPrint(currentString, value, options, 0);
        return;
    }

    currentString += "[";
    const int32_t maxCount = options.maxValueCount();
    if (maxCount > 0 && static_cast<size_t>(maxCount) < count)
    {
        // The first maxCount - 1 elements, then the last.
        for (size_t i = 0; i + 1 < static_cast<size_t>(maxCount); ++i)
        {
            if (i > 0)
                currentString += ", ";
            addOneValuePrettyPrint(currentString, value, options, i);
        }
        currentString += ", ..., ";
        addOneValuePrettyPrint(currentString, value, options, count - 1);
    }
    else
    {
        for (size_t i = 0; i < count; ++i)
        {
            if (i > 0)
                currentString += ", ";
            addOneValuePrettyPrint(currentString, value, options, i);
        }
    }
    currentString += "]";
}

namespace
{

template <typename T>
std::string formatFloat(const std::string& floatFormat, T number)
{
    return fmt::format(fmt::runtime("{:" + floatFormat + "}"), number);
}

} // namespace

void MetadataNode::Private::addOneValuePrettyPrint(std::string& currentString,
                                                   const std::shared_ptr<VariantDataValue>& value,
                                                   const PrettyPrintOptions& options, size_t indexSubValue)
{
    const DataType type = value->type();
    if (type.primitiveType() == PrimitiveTypeId::FLOATING_POINT)
    {
        // A bad format string spoils this element only; conversion failures pass.
        const auto appendFloat = [&](auto number) {
            try
            {
                currentString += formatFloat(options.floatFormat(), number);
            }
            catch (const std::exception&)
            {
                currentString += "???";
            }
        };
        if (type == DataTypeId::FLOAT)
            appendFloat(VariantDataValueConverter::toFloat(value, indexSubValue));
        else if (type == DataTypeId::DOUBLE)
            appendFloat(VariantDataValueConverter::toDouble(value, indexSubValue));
        else
            currentString += "unsupported type";
        return;
    }

    std::string text = VariantDataValueConverter::toString(value, indexSubValue);
    if (type.primitiveType() != PrimitiveTypeId::UNICODE_STRING)
    {
        currentString += text;
        return;
    }
    const int32_t maxLength = options.maxStringLength();
    if (maxLength > 0 && static_cast<size_t>(maxLength) < text.size())
    {
        if (maxLength <= 2)
            text.assign(static_cast<size_t>(maxLength), '.');
        else
            text = text.substr(0, static_cast<size_t>(maxLength) - 3) + "...";
    }
    currentString += "\"" + text + "\"";
}

} // namespace datalace
