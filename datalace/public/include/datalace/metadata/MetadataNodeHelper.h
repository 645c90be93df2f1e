#pragma once

#include <datalace/VariantDataValue.h>
#include <datalace/metadata/MetadataNode.h>

#include <memory>
#include <string>

namespace datalace
{

// Access to nodes by a path of keys separated by "/" (or "\"), such as "deinterlace/hasAlpha".
// A key holding a separator cannot be reached by path. Each step locks only the node it asks,
// so a whole path operation is not atomic.
class MetadataNodeHelper
{
public:
    MetadataNodeHelper() = delete;

    // The node at `path` below `root`, or an empty pointer when a segment is missing.
    static std::shared_ptr<const MetadataNode> getNode(std::shared_ptr<const MetadataNode> root,
                                                       const std::string& path);
    static bool exists(std::shared_ptr<const MetadataNode> root, const std::string& path);
    // Makes the missing nodes of `path` (without value) and puts a new leaf holding `value`
    // (shared) in place of any former one, whose subtree leaves the tree. Returns `origin`.
    static std::shared_ptr<const MetadataNode> createPath(std::shared_ptr<MetadataNode> origin,
                                                          const std::string& path,
                                                          std::shared_ptr<VariantDataValue> value);
};

} // namespace datalace
