#include <formlace/PluginVersion.h>

#include <formlace/InternalLogger.h>

#include <datalace/Exception.h>

#include <fmt/format.h>

#include <cstdio>

#ifndef FORMLACE_SOURCE_SHA
#define FORMLACE_SOURCE_SHA "0000000000000000000000000000000000000000"
#endif

namespace formlace
{

namespace
{

constexpr int32_t MAJOR = 1;
constexpr int32_t MINOR = 13;
constexpr int32_t PATCH = 1;

} // namespace

PluginVersion::PluginVersion(unsigned major, unsigned minor, unsigned patch)
    : m_major(major)
    , m_minor(minor)
    , m_patch(patch)
{
}

PluginVersion::PluginVersion(const std::string& text)
{
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u", &major, &minor, &patch) != 3)
        throw datalace::InvalidArgument(fmt::format("Invalid version string: \"{0}\"", text));
    m_major = major;
    m_minor = minor;
    m_patch = patch;
}

bool PluginVersion::operator==(const PluginVersion& other) const
{
    return m_major == other.m_major && m_minor == other.m_minor && m_patch == other.m_patch;
}

std::string PluginVersion::toString() const
{
    return fmt::format("{0}.{1}.{2}", m_major, m_minor, m_patch);
}

VersionInfo Versioning::version()
{
    return VersionInfo{MAJOR, MINOR, PATCH};
}

std::string Versioning::versionString()
{
    return fmt::format("{0}.{1}.{2}", MAJOR, MINOR, PATCH);
}

std::string Versioning::sha()
{
    return FORMLACE_SOURCE_SHA;
}

bool Versioning::checkCompatibility(const VersionInfo& other)
{
    if (other.major != MAJOR)
    {
        FORMLACE_LOG_WARN("Major version not matching with dll: {0} versus {1}", other.major, MAJOR);
        return false;
    }
    if (other.minor > MINOR)
    {
        FORMLACE_LOG_WARN("Minor version incompatible with dll: {0} versus {1}", other.minor, MINOR);
        return false;
    }
    return true;
}

} // namespace formlace
