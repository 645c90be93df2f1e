#include <datalace/storage/StorageLocation.h>

#include <datalace/Exception.h>

#include <boost/filesystem/path.hpp>

namespace datalace
{

StorageLocation StorageLocation::ofFile(const std::string& filePath)
{
    const boost::filesystem::path path(filePath);
    return {path.parent_path().string(), path.filename().string()};
}

StorageLocation StorageLocation::ofHttp(const Uri& uri, const std::string& target)
{
    const std::string scheme = uri.scheme();
    if (scheme != "http" && scheme != "https")
        throw Error("Only http and https are supported by this method.");
    const boost::filesystem::path path(target);
    const std::string parent = path.parent_path().string();
    std::string folder = scheme + "://" + uri.authority();
    if (parent != "/")
        folder += parent;
    return {folder, path.filename().string()};
}

} // namespace datalace
