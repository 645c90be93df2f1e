#pragma once

#include <cstdint>
#include <string>

namespace formlace
{

// Version of a plug-in: major, minor and patch.
class PluginVersion
{
public:
    PluginVersion() = default;
    PluginVersion(unsigned major, unsigned minor, unsigned patch);
    // "1.2.3" (scanned as %u.%u.%u; text after the third number is ignored). InvalidArgument
    // "Invalid version string: \"<text>\"" unless three numbers are read.
    explicit PluginVersion(const std::string& text);

    unsigned major() const { return m_major; }
    unsigned minor() const { return m_minor; }
    unsigned patch() const { return m_patch; }
    bool operator==(const PluginVersion& other) const;
    bool operator!=(const PluginVersion& other) const { return !(*this == other); }
    // "2.1.0".
    std::string toString() const;

private:
    uint32_t m_major = 0;
    uint32_t m_minor = 0;
    uint32_t m_patch = 0;
};

struct VersionInfo
{
    int32_t major;
    int32_t minor;
    int32_t patch;
};

// The format library's own version.
class Versioning
{
public:
    Versioning() = delete;

    static VersionInfo version();
    static std::string versionString();
    // The source revision the library was built from: 40 lower-case hexadecimal digits.
    static std::string sha();
    // True for major 1 and a minor of at most 13; otherwise a warning and false.
    static bool checkCompatibility(const VersionInfo& other);
};

} // namespace formlace
