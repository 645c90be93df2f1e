#include <formlace/GeneralOptions.h>

#include <fmt/format.h>

#include <map>

namespace formlace
{

namespace
{

const std::string ALL_PLUGINS = "all";
const std::string ANY_FORMAT = "ANY";

struct FullKey
{
    std::string plugin;
    std::string format;
    std::string key;
};

FullKey split(const std::string& fullKey)
{
    const size_t first = fullKey.find(':');
    const size_t last = fullKey.rfind(':');
    return FullKey{fullKey.substr(0, first), fullKey.substr(first + 1, last - first - 1), fullKey.substr(last + 1)};
}

} // namespace

std::string GeneralOptions::convert(const std::string& key) const
{
    const size_t first = key.find(':');
    if (first == std::string::npos)
        return fmt::format("{0}:{1}:{2}", ALL_PLUGINS, ANY_FORMAT, key);
    if (key.rfind(':') == first)
        return fmt::format("{0}:{1}:{2}", ALL_PLUGINS, key.substr(0, first), key.substr(first + 1));
    return key;
}

OptionMap GeneralOptions::select(const std::string& pluginName, const std::string& format) const
{
    OptionMap result;
    std::map<std::string, int> ranks;
    for (auto it = m_options.begin(); it != m_options.end(); ++it)
    {
        const std::string& fullKey = *it;
        const FullKey parts = split(fullKey);
        if (!(pluginName == ALL_PLUGINS || parts.plugin == ALL_PLUGINS || parts.plugin == pluginName))
            continue;
        if (!(format == ANY_FORMAT || parts.format == ANY_FORMAT || parts.format == format))
            continue;
        const int rank = (parts.format != ANY_FORMAT && parts.format == format ? 1 : 0) +
                         (parts.plugin != ALL_PLUGINS && parts.plugin == pluginName ? 1 : 0);
        auto recorded = ranks.find(parts.key);
        if (recorded != ranks.end() && recorded->second > rank)
            continue;
        ranks[parts.key] = rank;
        const datalace::DataType type = m_options.dtype(fullKey);
        if (type == datalace::DataType(datalace::DataTypeId::UINT8))
            result.setBool(parts.key, m_options.getBool(fullKey));
        else if (type == datalace::DataType(datalace::DataTypeId::UTF8_STRING))
            result.setString(parts.key, m_options.getString(fullKey));
        else if (type == datalace::DataType(datalace::DataTypeId::INT64))
            result.setInt(parts.key, m_options.count(fullKey) ? m_options.getIntPtr(fullKey) : nullptr,
                          m_options.count(fullKey));
        else
            result.setFloat(parts.key, m_options.count(fullKey) ? m_options.getFloatPtr(fullKey) : nullptr,
                            m_options.count(fullKey));
    }
    return result;
}

} // namespace formlace
