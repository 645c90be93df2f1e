#include <formlace/ExtractorPluginSelector.h>

#include <formlace/ExtensionMappingRegister.h>
#include <formlace/InternalLogger.h>
#include <formlace/Logger.h>
#include <formlace/PluginLibrary.h>
#include <formlace/UnsupportedFormat.h>

#include <datalace/Exception.h>

#include <boost/algorithm/string/join.hpp>
#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace formlace
{

namespace
{

// Puts the stream back where the first attempt started, so every plug-in reads the same bytes.
class StreamRewinder
{
public:
    explicit StreamRewinder(const std::shared_ptr<datalace::StreamAccess>& stream)
        : m_stream(stream)
    {
        if (stream && stream->support(datalace::StreamAccessCapability::SEEK))
        {
            m_start = stream->tell();
            m_canRewind = true;
        }
    }
    void rewind() const
    {
        if (m_canRewind)
            m_stream->seek(static_cast<int64_t>(m_start), datalace::SeekOrigin::BEGIN);
    }

private:
    std::shared_ptr<datalace::StreamAccess> m_stream;
    size_t m_start = 0;
    bool m_canRewind = false;
};

template <typename Source>
struct Rewinder
{
    explicit Rewinder(const Source&) {}
    void rewind() const {}
};

template <>
struct Rewinder<std::shared_ptr<datalace::StreamAccess>> : StreamRewinder
{
    using StreamRewinder::StreamRewinder;
};

} // namespace

ExtractorPluginSelector::ExtractorPluginSelector(const std::list<boost::filesystem::path>& libraries,
                                                 const std::vector<std::string>& pluginOrder)
    : m_libraries(libraries)
    , m_pluginOrder(pluginOrder)
{
    FORMLACE_LOG_INFO("Extractor plugins initialization");
    loadPlugins();
    processPluginOrderSection();
    buildNonOrderedPluginList();
    initPlugins();
}

void ExtractorPluginSelector::loadPlugins()
{
    for (const auto& path : m_libraries)
    {
        auto binding = bindPlugin<ExtractorPlugin>(path, "formlace_extractor_plugin");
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
}

void ExtractorPluginSelector::processPluginOrderSection()
{
    for (const auto& entry : m_pluginOrder)
    {
        if (m_pluginsByName.count(entry) == 0)
            FORMLACE_LOG_WARN("`{0}` is not a plugin - ignored", entry);
        else
            m_listedPlugins.push_back(entry);
    }
}

void ExtractorPluginSelector::buildNonOrderedPluginList()
{
    for (const auto& entry : m_pluginsByName)
        if (std::find(m_listedPlugins.begin(), m_listedPlugins.end(), entry.first) == m_listedPlugins.end())
            m_unlistedPlugins.push_back(entry.first);
}

void ExtractorPluginSelector::initPlugins()
{
    affectPluginToFormat(m_unlistedPlugins);
    affectPluginToFormat(m_listedPlugins);

    std::multimap<std::string, std::string> unique;
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& entry : m_extractorOrder)
        if (seen.insert(entry).second)
            unique.insert(unique.end(), entry);
    m_extractorOrder.swap(unique);

    for (auto it = m_extractorOrder.begin(); it != m_extractorOrder.end();)
    {
        auto range = m_extractorOrder.equal_range(it->first);
        std::vector<std::string> names;
        for (auto entry = range.first; entry != range.second; ++entry)
            names.push_back(entry->second);
        FORMLACE_LOG_INFO("Format {0} plugin order: {1}", it->first, boost::algorithm::join(names, " -> "));
        it = range.second;
    }
}

void ExtractorPluginSelector::affectPluginToFormat(const std::vector<std::string>& names)
{
    for (const auto& name : names)
    {
        const auto& plugin = m_pluginsByName.at(name);
        FORMLACE_LOG_INFO("Initialization of plugin {0} v{1}", name, plugin->version().toString());
        extractPluginFormats(plugin);
        extractPluginExtensions(plugin);
    }
}

void ExtractorPluginSelector::extractPluginFormats(const boost::shared_ptr<ExtractorPlugin>& plugin)
{
    for (const auto& format : plugin->supportedFormats())
        m_extractorOrder.emplace(format, plugin->name());
}

void ExtractorPluginSelector::extractPluginExtensions(const boost::shared_ptr<ExtractorPlugin>& plugin)
{
    for (const auto& entry : plugin->extensionMap())
        ExtensionMappingRegister::instance()->add(entry.first, entry.second);
}

boost::shared_ptr<ExtractorPlugin> ExtractorPluginSelector::pluginFromName(const std::string& name) const
{
    auto found = m_pluginsByName.find(name);
    if (found == m_pluginsByName.end())
        throw datalace::Error(fmt::format("Plugin {} not found", name));
    return found->second;
}

std::string ExtractorPluginSelector::formatFromExtension(const std::string& extension) const
{
    return ExtensionMappingRegister::instance()->format(extension);
}

std::shared_ptr<datalace::View> ExtractorPluginSelector::open(const std::string& path, const std::string& format,
                                                              const GeneralOptions& options) const
{
    boost::system::error_code error;
    if (!boost::filesystem::exists(boost::filesystem::status(path, error)))
        throw datalace::InvalidArgument(fmt::format("File {0} does not exist.", path));
    return _open(path, format, options);
}

std::shared_ptr<datalace::View> ExtractorPluginSelector::open(std::shared_ptr<datalace::StreamAccess> stream,
                                                              const std::string& format,
                                                              const GeneralOptions& options) const
{
    return _open(stream, format, options);
}

std::shared_ptr<datalace::View> ExtractorPluginSelector::open(std::shared_ptr<datalace::RandomAccess> access,
                                                              const std::string& format,
                                                              const GeneralOptions& options) const
{
    return _open(access, format, options);
}

template <typename Source>
std::shared_ptr<datalace::View> ExtractorPluginSelector::_open(const Source& source, const std::string& format,
                                                               const GeneralOptions& options) const
{
    auto range = m_extractorOrder.equal_range(format);
    if (range.first == range.second)
        throw UnsupportedFormat(fmt::format("no extractor plugin supports format {0}", format));
    const Rewinder<Source> rewinder(source);
    std::vector<datalace::Error> errors;
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        const auto& plugin = m_pluginsByName.at(entry->second);
        FORMLACE_LOG_INFO("Trying to open using plugin {0}", entry->second);
        const OptionMap pluginOptions = options.select(entry->second, format);
        if (!errors.empty())
            rewinder.rewind();
        try
        {
            return tiedToPlugin(plugin->open(source, format, pluginOptions), plugin);
        }
        catch (const datalace::Error& error)
        {
            FORMLACE_LOG_WARN("Plugin {0} error: {1}", entry->second, error.what());
            errors.emplace_back(error.what());
        }
    }
    throw datalace::Error(errors.back());
}

} // namespace formlace
