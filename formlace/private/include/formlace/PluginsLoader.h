#pragma once

#include <formlace/ExtractorPluginSelector.h>
#include <formlace/ProtocolPluginSelector.h>
#include <formlace/WriterPluginSelector.h>

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <istream>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace formlace
{

// The process-wide owner of the three plug-in selectors, built once from the plug-in folder
// (FORMLACE_PLUGINS_FOLDER, else "ioplugins" beside this library, else ../lib/ioplugins) and
// the YAML configuration (the text of FORMLACE_CONFIG_FILE, else formlace_config.yml there).
class PluginsLoader
{
public:
    // Built by the first call; a failed construction leaves no instance and is retried.
    static PluginsLoader& getInstance();

    PluginsLoader();
    ~PluginsLoader();
    PluginsLoader(const PluginsLoader&) = delete;
    PluginsLoader& operator=(const PluginsLoader&) = delete;

    boost::shared_ptr<ExtractorPlugin> extractorFromName(const std::string& name) const;
    boost::shared_ptr<WriterPlugin> writerFromName(const std::string& name) const;
    size_t loadedExtractorCount() const;
    size_t loadedWriterCount() const;

    const ExtractorPluginSelector& extractorSelector() const { return *m_extractorSelector; }
    const WriterPluginSelector& writerSelector() const { return *m_writerSelector; }
    const ProtocolPluginSelector& protocolSelector() const { return *m_protocolSelector; }

    // A regular file whose name ends in ".so".
    static bool isSharedLibrary(const boost::filesystem::path& path);
    // The folder of the file holding this library.
    std::string getExecutablePath() const;
    // Fills the candidate libraries from the folder's entries, in directory order.
    void selectLibraries(const std::string& folder);
    // Reads `libraries` and `plugin_order`; Error for a malformed document.
    void loadAndCheckConfig(std::istream& input);

    const std::list<boost::filesystem::path>& candidateLibraries() const { return m_candidateLibraries; }
    const std::vector<std::string>& pluginOrder() const { return m_pluginOrder; }
    const std::vector<std::string>& libraryFilters() const { return m_libraryFilters; }

private:
    std::unique_ptr<ExtractorPluginSelector> m_extractorSelector;
    std::unique_ptr<WriterPluginSelector> m_writerSelector;
    std::unique_ptr<ProtocolPluginSelector> m_protocolSelector;
    std::vector<std::string> m_libraryFilters;
    std::list<boost::filesystem::path> m_candidateLibraries;
    std::vector<std::string> m_pluginOrder;
};

} // namespace formlace
