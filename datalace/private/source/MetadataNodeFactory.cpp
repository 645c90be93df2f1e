#include <datalace/metadata/MetadataNodeFactory.h>

namespace datalace
{

std::shared_ptr<MetadataNode> MetadataNodeFactory::create(const std::string& key,
                                                          std::shared_ptr<VariantDataValue> value)
{
    return std::make_shared<MetadataNode>(key, std::move(value));
}

} // namespace datalace
