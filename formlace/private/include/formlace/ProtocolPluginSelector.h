#pragma once

#include <formlace/GeneralOptions.h>
#include <formlace/ParsedUri.h>
#include <formlace/Plugin.h>

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace formlace
{

// The loaded protocol plug-ins, one per URI scheme (the first declaring it wins).
class ProtocolPluginSelector
{
public:
    explicit ProtocolPluginSelector(const std::list<boost::filesystem::path>& libraries);

    // Error "No protocol plugin found for scheme \"<scheme>\"" (exact, case-sensitive).
    boost::shared_ptr<ProtocolPlugin> pluginFromScheme(const std::string& scheme) const;
    static ParsedUri urlViewFromUri(const std::string& uri) { return parseUri(uri); }

    std::shared_ptr<datalace::RandomAccess> openReader(const std::string& uri, const GeneralOptions& options) const;
    std::shared_ptr<datalace::StreamAccess> openWriter(const std::string& uri, const GeneralOptions& options) const;

private:
    std::unordered_map<std::string, boost::shared_ptr<ProtocolPlugin>> m_pluginsByName;
    std::unordered_map<std::string, boost::shared_ptr<ProtocolPlugin>> m_pluginsByScheme;
};

} // namespace formlace
