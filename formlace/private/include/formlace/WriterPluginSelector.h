#pragma once

#include <formlace/GeneralOptions.h>
#include <formlace/Plugin.h>

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <memory>
#include <string>

namespace formlace
{

// The loaded writer plug-ins; the writers of a format are tried in order of plug-in name.
class WriterPluginSelector
{
public:
    explicit WriterPluginSelector(const std::list<boost::filesystem::path>& libraries);

    // Error "Plugin <name> not found".
    boost::shared_ptr<WriterPlugin> pluginFromName(const std::string& name) const;
    size_t pluginCount() const { return m_pluginsByName.size(); }
    std::string formatFromExtension(const std::string& extension) const;

    // Error "Output directory does not exist" for an absolute directory that is missing.
    std::shared_ptr<datalace::Writer> open(std::shared_ptr<datalace::View> view, const std::string& path,
                                           const std::string& format, const GeneralOptions& options) const;
    std::shared_ptr<datalace::Writer> open(std::shared_ptr<datalace::View> view,
                                           std::shared_ptr<datalace::StreamAccess> stream, const std::string& format,
                                           const GeneralOptions& options) const;

private:
    template <typename Destination>
    std::shared_ptr<datalace::Writer> _open(const std::shared_ptr<datalace::View>& view,
                                            const Destination& destination, const std::string& format,
                                            const GeneralOptions& options) const;

    std::map<std::string, boost::shared_ptr<WriterPlugin>> m_pluginsByName;
    std::multimap<std::string, std::string> m_writerOrder;
};

} // namespace formlace
