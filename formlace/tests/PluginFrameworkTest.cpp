// The format plug-in framework, through the test plug-ins built on it and directly.

#include "FormlaceTestSupport.h"

#include <formlace/Formlace.h>
#include <formlace/PluginsLoader.h>
#include <formlace/plugin/ExtensionRegister.h>
#include <formlace/plugin/PluginLogger.h>
#include <formlace/plugin/ViewOriginExtensionImpl.h>

#include <datalace/ImageViewFactory.h>
#include <datalace/StreamAccessFactory.h>

#include <gtest/gtest.h>

using namespace formlace_test;

namespace
{

template <typename F>
std::string errorOf(F&& call)
{
    try
    {
        call();
    }
    catch (const datalace::Error& e)
    {
        return e.what();
    }
    return "no error";
}

std::shared_ptr<datalace::ImageView> imageWithOrigin(datalace::ViewDataOrigin origin)
{
    struct Image : datalace::ImageView
    {
        explicit Image(datalace::ViewDataOrigin origin)
            : m_origin(std::make_shared<formlace::ViewOriginExtensionImpl>("leaf", origin))
        {
        }
        std::shared_ptr<datalace::Extension> extension(size_t id) override
        {
            return id == 3 ? m_origin : datalace::View::extension(id);
        }
        datalace::ImageCapabilitySet capabilities() const override { return {}; }
        const datalace::VectorXu64& shape() override { return m_shape; }
        datalace::DataType dataType() override { return datalace::DataType(); }
        std::shared_ptr<const datalace::ImageProperties> properties() override { return nullptr; }
        std::shared_ptr<formlace::ViewOriginExtensionImpl> m_origin;
        datalace::VectorXu64 m_shape;
    };
    return std::make_shared<Image>(origin);
}

} // namespace

TEST(PluginFramework, PluginObjectsCheckTheFormatAndMakeExtractorsAndWriters)
{
    ScratchFolder folder;
    writeRaw(folder.file("a.traw"), 2, 2, 5);
    auto plugin = formlace::PluginsLoader::getInstance().extractorFromName("RawPlugin");
    EXPECT_EQ(2, plugin->api());
    EXPECT_EQ("3.0.0", plugin->version().toString());
    EXPECT_EQ("Format traw not supported by the plugin RawPlugin",
              errorOf([&] { plugin->open(folder.file("a.traw"), "traw", formlace::OptionMap()); }));
    auto view = plugin->open(folder.file("a.traw"), "TRAW", formlace::OptionMap());
    auto origin = view->viewOrigin();
    EXPECT_EQ("RawPlugin Extractor", origin->displayName());
    EXPECT_EQ(datalace::ViewDataOrigin::DRIVE, origin->dataOrigin());
    EXPECT_EQ(0u, origin->parentCount());
    EXPECT_EQ("Index out of bound", errorOf([&] { origin->parent(0); }));
    EXPECT_EQ("Extension 7 not found", errorOf([&] { view->extension(7); }));
    auto fromStream = plugin->open(datalace::StreamAccessFactory::openFileRead(folder.file("a.traw")), "TRAW",
                                   formlace::OptionMap());
    EXPECT_EQ(datalace::ViewDataOrigin::UNKNOWN, fromStream->viewOrigin()->dataOrigin());

    auto writer = formlace::PluginsLoader::getInstance().writerFromName("RawPlugin");
    EXPECT_EQ("Format X not supported by the plugin RawPlugin",
              errorOf([&] { writer->open(view, folder.file("b.traw"), "X", formlace::OptionMap()); }));
}

TEST(PluginFramework, OriginsCombineTheirParents)
{
    using O = datalace::ViewDataOrigin;
    struct Case
    {
        std::vector<O> parents;
        O expected;
    };
    const std::vector<Case> cases = {
        {{}, O::UNKNOWN}, {{O::DRIVE, O::DRIVE}, O::DRIVE}, {{O::DRIVE, O::CPU_MEMORY}, O::COMPOSITE},
        {{O::NETWORK}, O::NETWORK}};
    for (const auto& c : cases)
    {
        std::vector<std::shared_ptr<datalace::View>> parents;
        for (O origin : c.parents)
            parents.push_back(imageWithOrigin(origin));
        formlace::ViewOriginExtensionImpl combined("combined", parents);
        EXPECT_EQ(c.expected, combined.dataOrigin());
        EXPECT_EQ(c.parents.size(), combined.parentCount());
    }
    EXPECT_EQ("Parent view cannot be null",
              errorOf([] { formlace::ViewOriginExtensionImpl("x", std::shared_ptr<datalace::View>()); }));
    formlace::ViewOriginExtensionImpl a("a", O::DRIVE);
    formlace::ViewOriginExtensionImpl b("a", O::DRIVE);
    EXPECT_NE(a.uid(), b.uid());
}

TEST(PluginFramework, ExtensionRegisterKeepsTheFirstAndLogLevelsAreChecked)
{
    formlace::ExtensionRegister extensions;
    auto first = std::make_shared<formlace::ViewOriginExtensionImpl>("first", datalace::ViewDataOrigin::DRIVE);
    extensions.add(first);
    extensions.add(std::make_shared<formlace::ViewOriginExtensionImpl>("second", datalace::ViewDataOrigin::DRIVE));
    EXPECT_EQ(first, extensions.extensionFromId(3));
    EXPECT_EQ("Extension 4 not found", errorOf([&] { extensions.extensionFromId(4); }));
    EXPECT_EQ("unsupported log level",
              errorOf([] { formlace::InternalPluginLogger::convertLogLevel(static_cast<datalace::LogLevel>(7)); }));
    EXPECT_EQ(spdlog::level::warn, formlace::InternalPluginLogger::convertLogLevel(datalace::LogLevel::LOG_WARNING));
    // Before any initLog of this program's own framework copy, logging is silently dropped.
    FORMLACE_PLUGIN_LOG(spdlog::level::info, "dropped {0}", 1);
}
