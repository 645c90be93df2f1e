#include <datalace/metadata/MetadataNodeHelper.h>

#include <datalace/metadata/MetadataNodeFactory.h>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <boost/algorithm/string/split.hpp>

#include <vector>

namespace datalace
{

namespace
{

// Never empty: an empty path gives one empty segment.
std::vector<std::string> _splitPath(std::string path)
{
    boost::replace_all(path, "\\", "/");
    boost::replace_all(path, "//", "/");
    if (!path.empty() && path.front() == '/')
        path.erase(0, 1);
    std::vector<std::string> segments;
    boost::split(segments, path, boost::is_any_of("/"), boost::token_compress_on);
    return segments;
}

} // namespace

std::shared_ptr<const MetadataNode> MetadataNodeHelper::getNode(std::shared_ptr<const MetadataNode> root,
                                                                const std::string& path)
{
    std::shared_ptr<const MetadataNode> current = std::move(root);
    for (const std::string& segment : _splitPath(path))
    {
        if (!current->hasChild(segment))
            return nullptr;
        current = current->child(segment);
    }
    return current;
}

bool MetadataNodeHelper::exists(std::shared_ptr<const MetadataNode> root, const std::string& path)
{
    return getNode(std::move(root), path) != nullptr;
}

std::shared_ptr<const MetadataNode> MetadataNodeHelper::createPath(std::shared_ptr<MetadataNode> origin,
                                                                   const std::string& path,
                                                                   std::shared_ptr<VariantDataValue> value)
{
    const std::vector<std::string> segments = _splitPath(path);
    std::shared_ptr<MetadataNode> current = origin;
    for (size_t i = 0; i + 1 < segments.size(); ++i)
    {
        if (!current->hasChild(segments[i]))
            current->addChild(MetadataNodeFactory::create(segments[i], nullptr));
        current = current->child(segments[i]);
    }
    // Replacing under the same key drops the former leaf with its whole subtree.
    current->addChild(MetadataNodeFactory::create(segments.back(), std::move(value)));
    return origin;
}

} // namespace datalace
