#include <datalace/metadata/MetadataNodeIterator.h>

#include <datalace/metadata/MetadataIteratorObject.h>

namespace datalace
{

namespace
{

// Both iterator kinds copy their position object the same way. An empty (default-constructed)
// iterator is harmless: it equals only empty iterators, does not move and yields null.
template <typename Object>
std::unique_ptr<Object> copyOf(const std::unique_ptr<Object>& object)
{
    return object ? std::make_unique<Object>(*object) : nullptr;
}

} // namespace

#define DATALACE_METADATA_ITERATOR(Iterator, Object, Node)                                     \
    Iterator::Iterator() = default;                                                            \
    Iterator::Iterator(Object* object)                                                         \
        : m_object(object)                                                                     \
    {                                                                                          \
    }                                                                                          \
    Iterator::Iterator(const Iterator& other)                                                  \
        : m_object(copyOf(other.m_object))                                                     \
    {                                                                                          \
    }                                                                                          \
    Iterator& Iterator::operator=(const Iterator& other)                                       \
    {                                                                                          \
        if (other.m_object && other.m_object != m_object)                                      \
            m_object = copyOf(other.m_object);                                                 \
        return *this;                                                                          \
    }                                                                                          \
    Iterator::~Iterator() = default;                                                           \
    Iterator& Iterator::operator++()                                                           \
    {                                                                                          \
        if (m_object)                                                                          \
            m_object->incr();                                                                  \
        return *this;                                                                          \
    }                                                                                          \
    Iterator Iterator::operator++(int)                                                         \
    {                                                                                          \
        Iterator before(*this);                                                                \
        ++*this;                                                                               \
        return before;                                                                         \
    }                                                                                          \
    bool Iterator::next() { return m_object && m_object->next(); }                             \
    bool Iterator::operator==(const Iterator& other) const                                     \
    {                                                                                          \
        return m_object && other.m_object ? *m_object == *other.m_object                       \
                                          : m_object == other.m_object;                        \
    }                                                                                          \
    bool Iterator::operator!=(const Iterator& other) const { return !(*this == other); }       \
    std::shared_ptr<Node> Iterator::operator*() const { return value(); }                      \
    std::shared_ptr<Node> Iterator::operator->() const { return value(); }                     \
    std::shared_ptr<Node> Iterator::value() const { return m_object ? m_object->value() : nullptr; }

DATALACE_METADATA_ITERATOR(MetadataNodeIterator, MetadataIteratorObject, MetadataNode)
DATALACE_METADATA_ITERATOR(ConstMetadataNodeIterator, ConstMetadataIteratorObject, const MetadataNode)

#undef DATALACE_METADATA_ITERATOR

} // namespace datalace
