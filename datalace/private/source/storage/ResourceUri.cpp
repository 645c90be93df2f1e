#include <datalace/storage/ResourceUri.h>

#include <datalace/Exception.h>

namespace datalace
{

Uri resourceUri(const std::shared_ptr<DataStorage>& storage, const std::string& resourceId)
{
    if (!storage)
        throw InvalidArgument("Input storage cannot be null");
    return Uri(storage->source() + "/" + resourceId);
}

} // namespace datalace
