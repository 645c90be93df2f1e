#include <formlace/WriterPluginSelector.h>

#include <formlace/ExtensionMappingRegister.h>
#include <formlace/InternalLogger.h>
#include <formlace/Logger.h>
#include <formlace/PluginLibrary.h>

#include <datalace/Exception.h>

#include <boost/algorithm/string/join.hpp>
#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <vector>

namespace formlace
{

WriterPluginSelector::WriterPluginSelector(const std::list<boost::filesystem::path>& libraries)
{
    FORMLACE_LOG_INFO("Writer plugins initialization");
    for (const auto& path : libraries)
    {
        auto binding = bindPlugin<WriterPlugin>(path, "formlace_writer_plugin");
        if (binding.loadFailed)
        {
            FORMLACE_LOG_BINDING_FAILURE(binding, path);
            continue;
        }
        if (!binding.plugin)
            continue;
        binding.plugin->initLog(Logger::logLevel());
        m_pluginsByName.emplace(binding.plugin->name(), binding.plugin);
    }
    for (const auto& entry : m_pluginsByName)
    {
        const auto& plugin = entry.second;
        FORMLACE_LOG_INFO("Initialization of writer plugin {0} v{1}", entry.first, plugin->version().toString());
        for (const auto& format : plugin->supportedFormats())
            m_writerOrder.emplace(format, entry.first);
        for (const auto& mapping : plugin->extensionMap())
            ExtensionMappingRegister::instance()->add(mapping.first, mapping.second);
    }
    for (auto it = m_writerOrder.begin(); it != m_writerOrder.end();)
    {
        auto range = m_writerOrder.equal_range(it->first);
        std::vector<std::string> names;
        for (auto entry = range.first; entry != range.second; ++entry)
            names.push_back(entry->second);
        FORMLACE_LOG_INFO("Format {0} writer plugins order: {1}", it->first, boost::algorithm::join(names, " -> "));
        it = range.second;
    }
}

boost::shared_ptr<WriterPlugin> WriterPluginSelector::pluginFromName(const std::string& name) const
{
    auto found = m_pluginsByName.find(name);
    if (found == m_pluginsByName.end())
        throw datalace::Error(fmt::format("Plugin {} not found", name));
    return found->second;
}

std::string WriterPluginSelector::formatFromExtension(const std::string& extension) const
{
    return ExtensionMappingRegister::instance()->format(extension);
}

std::shared_ptr<datalace::Writer> WriterPluginSelector::open(std::shared_ptr<datalace::View> view,
                                                             const std::string& path, const std::string& format,
                                                             const GeneralOptions& options) const
{
    const boost::filesystem::path directory = boost::filesystem::path(path).parent_path();
    if (directory.has_root_directory() && !boost::filesystem::is_directory(directory))
        throw datalace::Error("Output directory does not exist");
    return _open(view, path, format, options);
}

std::shared_ptr<datalace::Writer> WriterPluginSelector::open(std::shared_ptr<datalace::View> view,
                                                             std::shared_ptr<datalace::StreamAccess> stream,
                                                             const std::string& format,
                                                             const GeneralOptions& options) const
{
    return _open(view, stream, format, options);
}

template <typename Destination>
std::shared_ptr<datalace::Writer> WriterPluginSelector::_open(const std::shared_ptr<datalace::View>& view,
                                                              const Destination& destination,
                                                              const std::string& format,
                                                              const GeneralOptions& options) const
{
    auto range = m_writerOrder.equal_range(format);
    if (range.first == range.second)
        throw datalace::Error(fmt::format("no writer plugin supports format {0}", format));
    std::vector<datalace::Error> errors;
    std::shared_ptr<datalace::Writer> writer;
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        const auto& plugin = m_pluginsByName.at(entry->second);
        FORMLACE_LOG_INFO("Trying to open using plugin {0}", entry->second);
        const OptionMap pluginOptions = options.select(entry->second, format);
        try
        {
            writer = tiedToPlugin(plugin->open(view, destination, format, pluginOptions), plugin);
            break;
        }
        catch (const datalace::Error& error)
        {
            FORMLACE_LOG_INFO("Writer plugin error: {0}", error.what());
            errors.emplace_back(error.what());
        }
    }
    if (!writer && !errors.empty())
        throw datalace::Error(errors.back());
    return writer;
}

} // namespace formlace
