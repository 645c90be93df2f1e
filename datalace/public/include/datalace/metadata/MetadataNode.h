#pragma once

#include <datalace/VariantDataValue.h>
#include <datalace/metadata/MetadataNodeIterator.h>
#include <datalace/metadata/PrettyPrintOptions.h>

#include <cstddef>
#include <memory>
#include <string>

namespace datalace
{

// A node of a metadata tree: a key, an optional shared value and children kept in byte order
// of their keys (at most one per key). Children are shared: a node may hang below several
// parents. The tree must stay acyclic. hasChild, child, addChild and removeChild lock the node
// and may run concurrently; everything else needs the caller's exclusion against them.
class MetadataNode
{
public:
    // `value` is shared, not copied, and may be empty.
    MetadataNode(const std::string& key, std::shared_ptr<VariantDataValue> value);
    // Deep copy: values cloned, children cloned.
    MetadataNode(const MetadataNode& other);
    // Deep copy; no change for self-assignment or a moved-from source.
    MetadataNode& operator=(const MetadataNode& other);
    MetadataNode(MetadataNode&& other) noexcept;
    MetadataNode& operator=(MetadataNode&& other) noexcept;
    ~MetadataNode();

    std::shared_ptr<MetadataNode> clone() const;
    std::shared_ptr<MetadataNode> deepClone() const;

    const std::string& key() const;
    // The stored value itself; empty when the node has none.
    std::shared_ptr<VariantDataValue> value() const;
    size_t childCount() const;
    bool hasChild(const std::string& key) const;
    // Throw Error "Key '<key>' not found in children of '<this key>' node" when absent.
    std::shared_ptr<const MetadataNode> child(const std::string& key) const;
    std::shared_ptr<MetadataNode> child(const std::string& key);
    // Stores `child` under its key, replacing a child of the same key. Not empty.
    void addChild(std::shared_ptr<MetadataNode> child);
    // Nothing happens when there is no such child.
    void removeChild(const std::string& key);

    MetadataNodeIterator begin();
    MetadataNodeIterator end();
    ConstMetadataNodeIterator begin() const;
    ConstMetadataNodeIterator end() const;
    ConstMetadataNodeIterator cbegin() const;
    ConstMetadataNodeIterator cend() const;

    // Indented text of this node and its subtree, bounded by `options`.
    std::string prettyPrint(const PrettyPrintOptions& options) const;
    // prettyPrint with the default options.
    std::string toString() const;

private:
    struct Private;
    std::unique_ptr<Private> m_private;
};

} // namespace datalace
