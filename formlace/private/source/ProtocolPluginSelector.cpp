#include <formlace/ProtocolPluginSelector.h>

#include <formlace/InternalLogger.h>
#include <formlace/Logger.h>
#include <formlace/PluginLibrary.h>

#include <datalace/Exception.h>

#include <fmt/format.h>

namespace formlace
{

ProtocolPluginSelector::ProtocolPluginSelector(const std::list<boost::filesystem::path>& libraries)
{
    FORMLACE_LOG_INFO("Protocol plugins initialization");
    for (const auto& path : libraries)
    {
        auto binding = bindPlugin<ProtocolPlugin>(path, "formlace_protocol_plugin");
        if (binding.loadFailed)
        {
            FORMLACE_LOG_BINDING_FAILURE(binding, path);
            continue;
        }
        if (!binding.plugin)
            continue;
        const auto& plugin = binding.plugin;
        FORMLACE_LOG_INFO("Initialize protocol plugin \"{0}\"", plugin->name());
        plugin->initLog(Logger::logLevel());
        m_pluginsByName.emplace(plugin->name(), plugin);
        for (const auto& scheme : plugin->supportedSchemes())
        {
            FORMLACE_LOG_INFO("Protocol plugin \"{0}\" supports scheme \"{1}\"", plugin->name(), scheme);
            m_pluginsByScheme.emplace(scheme, plugin);
        }
    }
}

boost::shared_ptr<ProtocolPlugin> ProtocolPluginSelector::pluginFromScheme(const std::string& scheme) const
{
    auto found = m_pluginsByScheme.find(scheme);
    if (found == m_pluginsByScheme.end())
        throw datalace::Error(fmt::format("No protocol plugin found for scheme \"{0}\"", scheme));
    return found->second;
}

std::shared_ptr<datalace::RandomAccess> ProtocolPluginSelector::openReader(const std::string& uri,
                                                                           const GeneralOptions& options) const
{
    const std::string scheme = urlViewFromUri(uri).scheme;
    auto plugin = pluginFromScheme(scheme);
    return tiedToPlugin(plugin->openReader(uri, options.select(plugin->name(), scheme)), plugin);
}

std::shared_ptr<datalace::StreamAccess> ProtocolPluginSelector::openWriter(const std::string& uri,
                                                                           const GeneralOptions& options) const
{
    const std::string scheme = urlViewFromUri(uri).scheme;
    auto plugin = pluginFromScheme(scheme);
    return tiedToPlugin(plugin->openWriter(uri, options.select(plugin->name(), scheme)), plugin);
}

} // namespace formlace
