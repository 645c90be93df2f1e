#include <formlace/PluginsLoader.h>

#include <formlace/InternalLogger.h>

#include <datalace/Exception.h>

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace formlace
{

namespace fs = boost::filesystem;

namespace
{

bool isWritableByOthers(const fs::path& path)
{
    struct stat status
    {
    };
    return ::stat(path.c_str(), &status) == 0 && (status.st_mode & S_IWOTH) != 0;
}

// Appends the scalar texts of a sequence (non-scalars as empty strings); false for a value that
// is neither null nor a sequence.
bool readList(const YAML::Node& node, std::vector<std::string>& list)
{
    if (node.IsNull())
        return true;
    if (!node.IsSequence())
        return false;
    for (const auto& element : node)
        list.push_back(element.IsScalar() ? element.Scalar() : std::string());
    return true;
}

} // namespace

PluginsLoader& PluginsLoader::getInstance()
{
    static PluginsLoader instance;
    return instance;
}

PluginsLoader::PluginsLoader()
{
    const fs::path base = getExecutablePath();
    fs::path folder = base / "ioplugins";
    if (!fs::is_directory(folder))
        folder = base / ".." / "lib" / "ioplugins";
    if (const char* fromEnvironment = std::getenv("FORMLACE_PLUGINS_FOLDER"))
        folder = fromEnvironment;
    if (!fs::is_directory(folder))
        throw datalace::Error(fmt::format("Given plugins folder {} does not exist", folder.string()));
    FORMLACE_LOG_INFO("Loading plugins from folder: {0}", folder.string());

    if (const char* configuration = std::getenv("FORMLACE_CONFIG_FILE"))
    {
        FORMLACE_LOG_INFO("Retrieving configuration from env variable: {0}", "FORMLACE_CONFIG_FILE");
        std::istringstream input(configuration);
        loadAndCheckConfig(input);
    }
    else
    {
        const fs::path configFile = folder / "formlace_config.yml";
        if (fs::exists(fs::symlink_status(configFile)))
        {
            FORMLACE_LOG_INFO("Retrieving configuration from file: {0}", configFile.string());
            std::ifstream input(configFile.string());
            loadAndCheckConfig(input);
        }
    }

    if (isWritableByOthers(folder))
        FORMLACE_LOG_CRITICAL("Plugins folder {0} is writable by others: no plugin is loaded from it", folder.string());
    else
        selectLibraries(folder.string());

    m_extractorSelector = std::make_unique<ExtractorPluginSelector>(m_candidateLibraries, m_pluginOrder);
    m_writerSelector = std::make_unique<WriterPluginSelector>(m_candidateLibraries);
    m_protocolSelector = std::make_unique<ProtocolPluginSelector>(m_candidateLibraries);
    FORMLACE_LOG_INFO("Number of loaded extractors {0}", loadedExtractorCount());
    FORMLACE_LOG_INFO("Number of loaded writers {0}", loadedWriterCount());
}

PluginsLoader::~PluginsLoader() = default;

boost::shared_ptr<ExtractorPlugin> PluginsLoader::extractorFromName(const std::string& name) const
{
    return m_extractorSelector->pluginFromName(name);
}

boost::shared_ptr<WriterPlugin> PluginsLoader::writerFromName(const std::string& name) const
{
    return m_writerSelector->pluginFromName(name);
}

size_t PluginsLoader::loadedExtractorCount() const
{
    return m_extractorSelector->pluginCount();
}

size_t PluginsLoader::loadedWriterCount() const
{
    return m_writerSelector->pluginCount();
}

bool PluginsLoader::isSharedLibrary(const fs::path& path)
{
    boost::system::error_code error;
    const std::string name = path.filename().string();
    return fs::is_regular_file(fs::symlink_status(path, error)) && name.size() > 3 &&
           name.compare(name.size() - 3, 3, ".so") == 0;
}

std::string PluginsLoader::getExecutablePath() const
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&PluginsLoader::isSharedLibrary), &info) == 0 || !info.dli_fname)
        return fs::current_path().string();
    const std::string file = std::string(info.dli_fname).substr(0, 4095);
    const size_t separator = file.find_last_of("/\\");
    if (separator == std::string::npos)
        return file;
    return file.substr(0, separator);
}

void PluginsLoader::selectLibraries(const std::string& folder)
{
    for (fs::directory_iterator it(folder), end; it != end; ++it)
    {
        const fs::path path = it->path();
        if (!isSharedLibrary(path))
            continue;
        if (isWritableByOthers(path))
        {
            FORMLACE_LOG_CRITICAL("Plugin file {0} is writable by others: not loaded", path.string());
            continue;
        }
        if (m_libraryFilters.empty())
        {
            m_candidateLibraries.push_back(path);
            continue;
        }
        const std::string text = path.string();
        for (const auto& filter : m_libraryFilters)
        {
            if (text.find(filter) != std::string::npos)
            {
                m_candidateLibraries.push_back(path);
                break;
            }
        }
    }
}

void PluginsLoader::loadAndCheckConfig(std::istream& input)
{
    YAML::Node document;
    try
    {
        document = YAML::Load(input);
    }
    catch (const YAML::Exception& e)
    {
        FORMLACE_LOG_WARN("Configuration is not YAML: {0}", e.what());
        throw datalace::Error("malformed config file");
    }
    if (!document.IsMap())
        throw datalace::Error("malformed config file");
    if (document["plugin_order"] && !readList(document["plugin_order"], m_pluginOrder))
        throw datalace::Error("Invalid format in plugin_order section of configuration file");
    if (document["libraries"] && !readList(document["libraries"], m_libraryFilters))
        throw datalace::Error("Invalid format in configuration file");
}

} // namespace formlace
