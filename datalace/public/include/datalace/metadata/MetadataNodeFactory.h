#pragma once

#include <datalace/metadata/MetadataNode.h>

#include <memory>
#include <string>

namespace datalace
{

class MetadataNodeFactory
{
public:
    MetadataNodeFactory() = delete;
    MetadataNodeFactory(const MetadataNodeFactory&) = delete;
    MetadataNodeFactory(MetadataNodeFactory&&) = delete;
    MetadataNodeFactory& operator=(const MetadataNodeFactory&) = delete;
    MetadataNodeFactory& operator=(MetadataNodeFactory&&) = delete;

    // A node without children; `value` is shared, not cloned, and may be empty.
    static std::shared_ptr<MetadataNode> create(const std::string& key, std::shared_ptr<VariantDataValue> value);
};

} // namespace datalace
