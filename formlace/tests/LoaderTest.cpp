// The plug-in loader, read from a fresh process per case: plug-in folder and configuration,
// candidate files, load order, selection order and their log records.

#include "FormlaceTestSupport.h"

#include <formlace/Formlace.h>
#include <formlace/PluginsLoader.h>

#include <datalace/ImageViewFactory.h>
#include <datalace/StreamAccessFactory.h>
#include <datalace/ViewOriginExtension.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <typeinfo>

using namespace formlace_test;

namespace
{

using Environment = std::vector<std::pair<std::string, std::string>>;

const std::vector<std::string> ALL_FORMAT_PLUGINS = {"libtest-raw", "libtest-alpha", "libtest-beta", "libtest-gamma",
                                                     "libtest-wonly", "libtest-protocol"};

Environment folderOnly(const ScratchFolder& folder)
{
    return {{"FORMLACE_PLUGINS_FOLDER", folder.path()}, {"FORMLACE_CONFIG_FILE", ""}};
}

Environment withConfig(const ScratchFolder& folder, const std::string& yaml)
{
    return {{"FORMLACE_PLUGINS_FOLDER", folder.path()}, {"FORMLACE_CONFIG_FILE", yaml.empty() ? "\x01" : yaml}};
}

// The loader built with info records captured; returns what `report` makes of it, after the
// records when `withLog`.
std::string loadAndReport(const std::function<std::string()>& report, bool withLog = true)
{
    formlace::Logger::init(datalace::LogLevel::LOG_INFO);
    FormlaceLogCapture capture;
    std::string result;
    try
    {
        formlace::PluginsLoader::getInstance();
        result = report();
    }
    catch (const std::exception& e)
    {
        result = std::string("error: ") + e.what();
    }
    return withLog ? capture.text() + "=> " + result : result;
}

std::string openerOf(const std::string& path)
{
    auto view = formlace::openView(path);
    return view->viewOrigin()->displayName();
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(PluginsLoader, SelectionOrderFollowsPluginOrderConfiguration)
{
    ScratchFolder folder;
    folder.addPlugins({"libtest-alpha", "libtest-beta", "libtest-gamma"});
    writeRaw(folder.file("image.x"), 4, 3, 7);
    struct Case
    {
        std::string configuration;
        std::string orderRecord;
        std::string opener;
    };
    const std::vector<Case> cases = {
        {"other: 1", "Alpha -> Beta -> Gamma", "Beta Extractor"},
        {"plugin_order: [Beta]", "Alpha -> Gamma -> Beta", "Gamma Extractor"},
        {"plugin_order: [Gamma, Alpha]", "Beta -> Gamma -> Alpha", "Beta Extractor"},
        {"plugin_order: [Alpha, Alpha]", "Beta -> Gamma -> Alpha", "Beta Extractor"},
        {"plugin_order: [alpha]\nlibraries:", "Alpha -> Beta -> Gamma", "Beta Extractor"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.configuration);
        const std::string out =
            inChild(withConfig(folder, c.configuration), [&] { return loadAndReport([&] { return openerOf(folder.file("image.x")); }); });
        EXPECT_TRUE(contains(out, "info|initPlugins|Format X plugin order: " + c.orderRecord + "\n")) << out;
        EXPECT_TRUE(contains(out, "=> " + c.opener)) << out;
        EXPECT_TRUE(contains(out, "info|PluginsLoader|Retrieving configuration from env variable: FORMLACE_CONFIG_FILE")) << out;
    }
    const std::string twice = inChild(withConfig(folder, "plugin_order: [Alpha, Alpha]"),
                                      [&] { return loadAndReport([] { return std::string(); }); });
    size_t count = 0;
    for (size_t at = twice.find("Initialization of plugin Alpha v1.0.1"); at != std::string::npos;
         at = twice.find("Initialization of plugin Alpha v1.0.1", at + 1))
        ++count;
    EXPECT_EQ(2u, count) << twice;
    const std::string ignored =
        inChild(withConfig(folder, "plugin_order: [alpha]"), [&] { return loadAndReport([] { return std::string(); }); });
    EXPECT_TRUE(contains(ignored, "warning|processPluginOrderSection|`alpha` is not a plugin - ignored\n")) << ignored;
}

TEST(PluginsLoader, OpeningRecordsEachAttemptAndFailure)
{
    ScratchFolder folder;
    folder.addPlugins({"libtest-alpha", "libtest-beta"});
    writeRaw(folder.file("image.x"), 4, 3, 7);
    const std::string out =
        inChild(folderOnly(folder), [&] { return loadAndReport([&] { return openerOf(folder.file("image.x")); }); });
    EXPECT_TRUE(contains(out, "info|_open|Trying to open using plugin Alpha\n"
                              "warning|_open|Plugin Alpha error: Alpha refuses\n"
                              "info|_open|Trying to open using plugin Beta\n"))
        << out;
    EXPECT_TRUE(contains(out, "info|PluginsLoader|Loading plugins from folder: " + folder.path() + "\n")) << out;
    EXPECT_TRUE(contains(out, "info|ExtractorPluginSelector|Extractor plugins initialization\n")) << out;
    EXPECT_TRUE(contains(out, "info|affectPluginToFormat|Initialization of plugin Beta v1.0.2\n")) << out;
    EXPECT_TRUE(contains(out, "info|PluginsLoader|Number of loaded extractors 2\n")) << out;
    EXPECT_TRUE(contains(out, "info|PluginsLoader|Number of loaded writers 2\n")) << out;
    EXPECT_TRUE(contains(out, "info|WriterPluginSelector|Format X writer plugins order: Alpha -> Beta\n")) << out;
}

TEST(PluginsLoader, FailuresOfPluginsReachTheCallerAsLibraryErrors)
{
    ScratchFolder folder;
    folder.addPlugins({"libtest-alpha", "libtest-raw"});
    writeRaw(folder.file("image.x"), 4, 3, 7);
    const std::string out = inChild(folderOnly(folder), [&] {
        return loadAndReport([&] {
            std::string result;
            auto attempt = [&](const char* what, const std::function<void()>& call) {
                try
                {
                    call();
                    result += std::string(what) + ": no error\n";
                }
                catch (const datalace::Error& e)
                {
                    const bool derived = typeid(e) != typeid(datalace::Error);
                    result += std::string(what) + ": " + e.what() + (derived ? " (derived)" : " (base)") + "\n";
                }
            };
            attempt("unknown format", [&] { formlace::openView(folder.file("image.x"), "NOPE"); });
            attempt("failing plugin", [&] { formlace::openView(folder.file("image.x")); });
            auto image = datalace::ImageViewFactory::allocate(datalace::VectorXu64{2, 2},
                                                              datalace::DataType(datalace::DataTypeId::UINT8));
            attempt("refused writer", [&] { formlace::writeView(image, folder.file("out.x")); });
            attempt("no writer", [&] { formlace::writeView(image, folder.file("out.x"), "NOPE"); });
            attempt("unregistered", [&] { formlace::openView(folder.file("image.nope")); });
            attempt("missing file", [&] { formlace::openView(folder.file("missing.x")); });
            attempt("missing directory", [&] { formlace::writeView(image, "/no/such/dir/out.traw"); });
            attempt("unknown writer", [&] {
                formlace::openWriter(image, datalace::StreamAccessFactory::allocate(16), "TRAW", "Nobody");
            });
            attempt("unknown extractor", [] { formlace::PluginsLoader::getInstance().extractorFromName("Nobody"); });
            return result;
        });
    });
    EXPECT_TRUE(contains(out, "unknown format: no extractor plugin supports format NOPE (derived)\n")) << out;
    EXPECT_TRUE(contains(out, "failing plugin: Alpha refuses (base)\n")) << out;
    EXPECT_TRUE(contains(out, "warning|_open|Plugin Alpha error: Alpha refuses\n")) << out;
    EXPECT_TRUE(contains(out, "refused writer: Alpha refuses (base)\n")) << out;
    EXPECT_TRUE(contains(out, "info|_open|Writer plugin error: Alpha refuses\n")) << out;
    EXPECT_TRUE(contains(out, "no writer: no writer plugin supports format NOPE (base)\n")) << out;
    EXPECT_TRUE(contains(out, "unregistered: Unregistered extension (base)\n")) << out;
    EXPECT_TRUE(contains(out, "missing file: File " + folder.file("missing.x") + " does not exist. (derived)\n")) << out;
    EXPECT_TRUE(contains(out, "missing directory: Output directory does not exist (base)\n")) << out;
    EXPECT_TRUE(contains(out, "unknown writer: Plugin Nobody not found (base)\n")) << out;
    EXPECT_TRUE(contains(out, "unknown extractor: Plugin Nobody not found (base)\n")) << out;
}

TEST(PluginsLoader, ExtensionMappingTable)
{
    ScratchFolder folder;
    folder.addPlugins(ALL_FORMAT_PLUGINS);
    const std::string out = inChild(folderOnly(folder), [] {
        return loadAndReport(
            [] {
                std::string table;
                for (const char* extension : {"traw", "TRAW", "TrAw", "x", "X", "w", ".traw", "", "gif", "traw "})
                {
                    std::string format;
                    try
                    {
                        format = formlace::formatFromExtension(extension);
                    }
                    catch (const datalace::Error& e)
                    {
                        format = e.what();
                    }
                    table += std::string("[") + extension + "] " + format + "\n";
                }
                return table;
            },
            false);
    });
    EXPECT_EQ("[traw] TRAW\n[TRAW] TRAW\n[TrAw] TRAW\n[x] X\n[X] X\n[w] W\n"
              "[.traw] Unregistered extension\n[] Unregistered extension\n[gif] Unregistered extension\n"
              "[traw ] Unregistered extension\n",
              out);
}

TEST(PluginsLoader, ConfigurationIsReadFromTheEnvironmentElseFromTheFolder)
{
    ScratchFolder folder;
    folder.addPlugins({"libtest-alpha", "libtest-beta", "libtest-gamma"});
    {
        std::ofstream config(folder.file("formlace_config.yml"));
        config << "libraries: [gamma]\n";
    }
    auto count = [] { return std::to_string(formlace::PluginsLoader::getInstance().loadedExtractorCount()); };
    const std::string fromFile = inChild(folderOnly(folder), [&] { return loadAndReport(count); });
    EXPECT_TRUE(contains(fromFile, "info|PluginsLoader|Retrieving configuration from file: " +
                                       folder.file("formlace_config.yml") + "\n"))
        << fromFile;
    EXPECT_TRUE(contains(fromFile, "=> 1")) << fromFile;
    const std::string fromEnvironment =
        inChild(withConfig(folder, "libraries: [beta, alpha]"), [&] { return loadAndReport(count, false); });
    EXPECT_EQ("2", fromEnvironment);
}

TEST(PluginsLoader, MalformedConfigurationsAndFoldersFailTheFirstUse)
{
    ScratchFolder folder;
    folder.addPlugins({"libtest-raw"});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "malformed config file"},
        {"- a\n- b", "malformed config file"},
        {"just text", "malformed config file"},
        {"plugin_order: [Beta, Alpha", "malformed config file"},
        {"plugin_ha, RawPlugin]\nlibraries: [raw, beta]", "malformed config file"},
        {"libraries: [" + std::string(5000, '['), "malformed config file"},
        {"plugin_order: Beta", "Invalid format in plugin_order section of configuration file"},
        {"plugin_order: {a: 1}", "Invalid format in plugin_order section of configuration file"},
        {"libraries: raw", "Invalid format in configuration file"},
        {"libraries: raw\nplugin_order: Beta", "Invalid format in plugin_order section of configuration file"},
        {"libraries:\nplugin_order:", "ok"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        const std::string out = inChild(withConfig(folder, c.first), [] {
            try
            {
                formlace::init();
                return std::string("ok");
            }
            catch (const datalace::Error& e)
            {
                // A failed construction leaves no loader: the next use tries again.
                try
                {
                    formlace::init();
                }
                catch (const datalace::Error& again)
                {
                    return std::string(again.what());
                }
                return std::string("second attempt passed");
            }
        });
        EXPECT_EQ(c.second, out);
    }
    const std::vector<std::pair<std::string, std::string>> folders = {
        {"\x01", "Given plugins folder  does not exist"},
        {folder.file("missing"), "Given plugins folder " + folder.file("missing") + " does not exist"},
        {pluginPath("libtest-raw"), "Given plugins folder " + pluginPath("libtest-raw") + " does not exist"},
    };
    for (const auto& c : folders)
    {
        const std::string out = inChild({{"FORMLACE_PLUGINS_FOLDER", c.first}, {"FORMLACE_CONFIG_FILE", ""}}, [] {
            try
            {
                formlace::init();
                return std::string("ok");
            }
            catch (const datalace::Error& e)
            {
                return std::string(e.what());
            }
        });
        EXPECT_EQ(c.second, out);
    }
}

TEST(PluginsLoader, OnlyRegularSharedLibrariesOfTheFolderNotWritableByOthersAreCandidates)
{
    ScratchFolder folder;
    folder.addPlugins({"libtest-raw", "libtest-beta"});
    boost::filesystem::copy_file(pluginPath("libtest-gamma"), folder.file("libtest-gamma.so.1"));
    boost::filesystem::copy_file(pluginPath("libtest-alpha"), folder.file("open.so"));
    ::chmod(folder.file("open.so").c_str(), 0777);
    boost::filesystem::create_directories(folder.file("sub.so"));
    std::ofstream(folder.file("notes.solution.txt")) << "not a library";
    std::ofstream(folder.file("libbogus.so")) << "not a library";
    ::chmod(folder.file("libbogus.so").c_str(), 0644);
    const std::string out = inChild(folderOnly(folder), [&] {
        return loadAndReport([] {
            std::vector<std::string> names;
            for (const auto& path : formlace::PluginsLoader::getInstance().candidateLibraries())
                names.push_back(path.filename().string());
            std::sort(names.begin(), names.end());
            std::string text;
            for (const auto& name : names)
                text += name + " ";
            return text + std::to_string(formlace::PluginsLoader::getInstance().loadedExtractorCount());
        });
    });
    EXPECT_TRUE(contains(out, "=> libbogus.so libtest-beta.so libtest-raw.so 2")) << out;
    EXPECT_TRUE(contains(out, "critical|selectLibraries|Plugin file " + folder.file("open.so") +
                                  " is writable by others: not loaded\n"))
        << out;
    EXPECT_TRUE(contains(out, "critical|loadPlugins|Error while loading plugin: " + folder.file("libbogus.so") + ". ")) << out;
    EXPECT_TRUE(contains(out, "critical|WriterPluginSelector|Error while loading plugin: " + folder.file("libbogus.so"))) << out;

    ::chmod(folder.path().c_str(), 0777);
    const std::string refused = inChild(folderOnly(folder), [&] {
        return loadAndReport([] { return std::to_string(formlace::PluginsLoader::getInstance().loadedExtractorCount()); });
    });
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_TRUE(contains(refused, "critical|PluginsLoader|Plugins folder " + folder.path() +
                                      " is writable by others: no plugin is loaded from it\n"))
        << refused;
    EXPECT_TRUE(contains(refused, "=> 0")) << refused;
}

TEST(PluginsLoader, InitCountsExtractorsAndWritersOnly)
{
    ScratchFolder onlyProtocol;
    onlyProtocol.addPlugins({"libtest-protocol"});
    ScratchFolder onlyWriter;
    onlyWriter.addPlugins({"libtest-wonly", "libtest-protocol"});
    auto init = [] { return std::string(formlace::init() ? "true" : "false"); };
    EXPECT_EQ("false", inChild(folderOnly(onlyProtocol), init));
    EXPECT_EQ("true", inChild(folderOnly(onlyWriter), init));
}

TEST(PluginsLoader, EveryPluginOfAStreamStartsWhereTheCallerLeftIt)
{
    ScratchFolder folder;
    folder.addPlugins({"libtest-alpha", "libtest-beta"});
    writeRaw(folder.file("image.x"), 5, 2, 40);
    const std::string out = inChild(folderOnly(folder), [&] {
        auto stream = datalace::StreamAccessFactory::openFileRead(folder.file("image.x"));
        auto image = std::dynamic_pointer_cast<datalace::ImageView>(formlace::openView(stream, "X", formlace::GeneralOptions()));
        std::vector<uint8_t> samples(10);
        image->readRegion(datalace::RegionXu64::createFullRegion(image->shape()), samples.data());
        std::string text = image->viewOrigin()->displayName() + ":";
        for (uint8_t v : samples)
            text += " " + std::to_string(v);
        return text;
    });
    EXPECT_EQ("Beta Extractor: 40 41 42 43 44 45 46 47 48 49", out);
}

TEST(PluginsLoader, PluginsStayLoadedWhileTheirViewsLiveAtExit)
{
    ScratchFolder folder;
    folder.addPlugins({"libtest-raw"});
    writeRaw(folder.file("image.traw"), 3, 3, 1);
    // The view is kept in a static built before the loader, so it is released after the loader
    // at exit: its code must still be there.
    const std::string out = inChild(
        folderOnly(folder),
        [&] {
            static std::shared_ptr<datalace::View> kept;
            kept = formlace::openView(folder.file("image.traw"));
            auto writer = formlace::openWriter(kept, folder.file("copy.traw"));
            static std::shared_ptr<datalace::Writer> keptWriter;
            keptWriter = writer;
            return std::string("kept");
        },
        true);
    EXPECT_EQ("kept", out);
}

TEST(PluginsLoader, DefaultFolderIsBesideTheLibraryElseInItsSiblingLib)
{
    // The library lies in <build>/lib, which has no ioplugins folder.
    const std::string out = inChild({{"FORMLACE_PLUGINS_FOLDER", ""}, {"FORMLACE_CONFIG_FILE", ""}}, [] {
        try
        {
            formlace::init();
            return std::string("loaded");
        }
        catch (const datalace::Error& e)
        {
            return std::string(e.what());
        }
    });
    const std::string libraryFolder = boost::filesystem::path(FORMLACE_TEST_PLUGINS).parent_path().parent_path().parent_path().string() + "/lib";
    EXPECT_EQ("Given plugins folder " + libraryFolder + "/../lib/ioplugins does not exist", out);
}
