#pragma once

#include <cstdint>
#include <string>

namespace datalace
{

struct VersionInfo
{
    int32_t major;
    int32_t minor;
    int32_t patch;
};

inline constexpr VersionInfo DATALACE_VERSION{1, 15, 0};

class Versioning
{
public:
    Versioning() = delete;

    static VersionInfo version();
    // "1.15.0"
    static std::string versionString();
    // Whether a client built against `version` can use this library: same major version and
    // a minor version not above the library's. Logs a warning when it cannot.
    static bool checkCompatibility(const VersionInfo& version);
};

} // namespace datalace
