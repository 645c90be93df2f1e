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
    // Split at the last '/' before any query, so that "<folder>/<resource>" gives the target
    // back as written: a trailing or doubled '/' is kept, not read as a path's "." or dropped.
    const size_t query = target.find('?');
    const size_t slash = target.rfind('/', query);
    if (slash == std::string::npos)
        return {scheme + "://" + uri.authority(), target};
    return {scheme + "://" + uri.authority() + target.substr(0, slash), target.substr(slash + 1)};
}

} // namespace datalace
