#include <datalace/Versioning.h>

#include <datalace/InternalLogger.h>

#include <fmt/format.h>

namespace datalace
{

VersionInfo Versioning::version()
{
    return DATALACE_VERSION;
}

std::string Versioning::versionString()
{
    return fmt::format("{}.{}.{}", DATALACE_VERSION.major, DATALACE_VERSION.minor,
                       DATALACE_VERSION.patch);
}

bool Versioning::checkCompatibility(const VersionInfo& version)
{
    if (version.major != DATALACE_VERSION.major)
    {
        DATALACE_LOG_WARN("Major version not matching with dll: {0} versus {1}", version.major,
                          DATALACE_VERSION.major);
        return false;
    }
    if (version.minor > DATALACE_VERSION.minor)
    {
        DATALACE_LOG_WARN("Minor version incompatible with dll: {0} versus {1}", version.minor,
                          DATALACE_VERSION.minor);
        return false;
    }
    return true;
}

} // namespace datalace
