#pragma once

#include <datalace/DataAccess.h>
#include <datalace/Uri.h>

#include <memory>
#include <string>

namespace datalace
{

// The URI "<storage source>/<resourceId>" through which an access finds its bytes.
// Throws InvalidArgument for an empty storage.
Uri resourceUri(const std::shared_ptr<DataStorage>& storage, const std::string& resourceId);

} // namespace datalace
