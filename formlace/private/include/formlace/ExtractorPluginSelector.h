#pragma once

#include <formlace/GeneralOptions.h>
#include <formlace/Plugin.h>

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace formlace
{

// The loaded extractor plug-ins and, per format, the order in which they are tried: first the
// plug-ins the configured order does not name (by name), then the named ones in its order.
// Copies share the plug-in objects.
class ExtractorPluginSelector
{
public:
    ExtractorPluginSelector(const std::list<boost::filesystem::path>& libraries,
                            const std::vector<std::string>& pluginOrder);

    // Error "Plugin <name> not found" for a name no plug-in has.
    boost::shared_ptr<ExtractorPlugin> pluginFromName(const std::string& name) const;
    size_t pluginCount() const { return m_pluginsByName.size(); }
    std::string formatFromExtension(const std::string& extension) const;

    // InvalidArgument "File <path> does not exist." when nothing is at `path`.
    std::shared_ptr<datalace::View> open(const std::string& path, const std::string& format,
                                         const GeneralOptions& options) const;
    // Every plug-in tried starts from the stream's position at the call.
    std::shared_ptr<datalace::View> open(std::shared_ptr<datalace::StreamAccess> stream, const std::string& format,
                                         const GeneralOptions& options) const;
    std::shared_ptr<datalace::View> open(std::shared_ptr<datalace::RandomAccess> access, const std::string& format,
                                         const GeneralOptions& options) const;

private:
    void loadPlugins();
    void processPluginOrderSection();
    void buildNonOrderedPluginList();
    void initPlugins();
    void affectPluginToFormat(const std::vector<std::string>& names);
    void extractPluginFormats(const boost::shared_ptr<ExtractorPlugin>& plugin);
    void extractPluginExtensions(const boost::shared_ptr<ExtractorPlugin>& plugin);
    template <typename Source>
    std::shared_ptr<datalace::View> _open(const Source& source, const std::string& format,
                                          const GeneralOptions& options) const;

    std::list<boost::filesystem::path> m_libraries;
    std::vector<std::string> m_pluginOrder;
    std::map<std::string, boost::shared_ptr<ExtractorPlugin>> m_pluginsByName;
    std::vector<std::string> m_unlistedPlugins;
    std::vector<std::string> m_listedPlugins;
    std::multimap<std::string, std::string> m_extractorOrder;
};

} // namespace formlace
