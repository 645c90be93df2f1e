#pragma once

#include <memory>

namespace datalace
{

class MetadataNode;
class MetadataIteratorObject;
class ConstMetadataIteratorObject;

// Walks the children of one node in key order. Valid while that node lives and the child it
// stands on stays; adding children (also replacing one) keeps it valid.
class MetadataNodeIterator
{
public:
    // Empty: no position. It equals only empty iterators, does not move and yields null.
    MetadataNodeIterator();
    // Takes ownership of `object`.
    explicit MetadataNodeIterator(MetadataIteratorObject* object);
    MetadataNodeIterator(const MetadataNodeIterator& other);
    // Unchanged when `other` is empty or owns the same position object.
    MetadataNodeIterator& operator=(const MetadataNodeIterator& other);
    ~MetadataNodeIterator();

    MetadataNodeIterator& operator++();
    MetadataNodeIterator operator++(int);
    // Moves on; false once past the last child.
    bool next();

    // Compare the current positions only.
    bool operator==(const MetadataNodeIterator& other) const;
    bool operator!=(const MetadataNodeIterator& other) const;

    // The child at the current position; not at the end.
    std::shared_ptr<MetadataNode> operator*() const;
    std::shared_ptr<MetadataNode> operator->() const;
    std::shared_ptr<MetadataNode> value() const;

private:
    std::unique_ptr<MetadataIteratorObject> m_object;
};

// Read-only counterpart of MetadataNodeIterator.
class ConstMetadataNodeIterator
{
public:
    ConstMetadataNodeIterator();
    explicit ConstMetadataNodeIterator(ConstMetadataIteratorObject* object);
    ConstMetadataNodeIterator(const ConstMetadataNodeIterator& other);
    ConstMetadataNodeIterator& operator=(const ConstMetadataNodeIterator& other);
    ~ConstMetadataNodeIterator();

    ConstMetadataNodeIterator& operator++();
    ConstMetadataNodeIterator operator++(int);
    bool next();

    bool operator==(const ConstMetadataNodeIterator& other) const;
    bool operator!=(const ConstMetadataNodeIterator& other) const;

    std::shared_ptr<const MetadataNode> operator*() const;
    std::shared_ptr<const MetadataNode> operator->() const;
    std::shared_ptr<const MetadataNode> value() const;

private:
    std::unique_ptr<ConstMetadataIteratorObject> m_object;
};

} // namespace datalace
