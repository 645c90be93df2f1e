#pragma once

#include <datalace/Uri.h>

#include <string>

namespace datalace
{

// A resource split into the location of its storage and its identifier there, as the
// factories open it: the parent folder (or server location) and the last path component.
struct StorageLocation
{
    std::string folder;
    std::string resourceId;

    // Parent folder ("" for a bare name: the current directory) and file name.
    static StorageLocation ofFile(const std::string& filePath);
    // "<scheme>://<authority>" followed by `target` up to its last '/' before any query, and
    // the rest of `target`: joined by "/" they give the target back as written. Throws Error
    // unless the scheme is http or https.
    static StorageLocation ofHttp(const Uri& uri, const std::string& target);
};

} // namespace datalace
