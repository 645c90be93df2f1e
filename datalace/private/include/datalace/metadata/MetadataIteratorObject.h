#pragma once

#include <map>
#include <memory>
#include <string>

namespace datalace
{

class MetadataNode;

// Children of a node by key; std::string orders keys byte-wise as unsigned bytes.
using MetadataChildren = std::map<std::string, std::shared_ptr<MetadataNode>>;

// A position in a node's live child map; holds no lock and does not keep the node alive.
template <typename MapIterator, typename Node>
class BasicMetadataIteratorObject
{
public:
    using Iterator = MapIterator;

    BasicMetadataIteratorObject(Iterator begin, Iterator end)
        : m_internal(begin)
        , m_end(end)
    {
    }

    bool next()
    {
        ++m_internal;
        return m_internal != m_end;
    }
    void incr() { ++m_internal; }
    bool operator==(const BasicMetadataIteratorObject& other) const { return m_internal == other.m_internal; }
    bool operator!=(const BasicMetadataIteratorObject& other) const { return m_internal != other.m_internal; }
    std::shared_ptr<Node> value() const { return m_internal->second; }

private:
    Iterator m_internal;
    Iterator m_end;
};

class MetadataIteratorObject
    : public BasicMetadataIteratorObject<MetadataChildren::iterator, MetadataNode>
{
public:
    using BasicMetadataIteratorObject::BasicMetadataIteratorObject;
};

class ConstMetadataIteratorObject
    : public BasicMetadataIteratorObject<MetadataChildren::const_iterator, const MetadataNode>
{
public:
    using BasicMetadataIteratorObject::BasicMetadataIteratorObject;
};

} // namespace datalace
