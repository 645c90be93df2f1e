// Entry points of the format library over the test plug-ins of the build (loaded once for the
// whole program).

#include "FormlaceTestSupport.h"

#include <formlace/Formlace.h>
#include <formlace/PluginsLoader.h>

#include <datalace/ImageViewFactory.h>
#include <datalace/MultiImageViewFactory.h>
#include <datalace/RandomAccessFactory.h>
#include <datalace/StreamAccessFactory.h>
#include <datalace/VariantDataValue.h>
#include <datalace/metadata/MetadataNode.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace formlace_test;

namespace
{

// Every test of this program uses the plug-ins built for the tests, without configuration.
const bool g_environment = [] {
    ::setenv("FORMLACE_PLUGINS_FOLDER", FORMLACE_TEST_PLUGINS, 1);
    ::unsetenv("FORMLACE_CONFIG_FILE");
    return true;
}();

std::vector<uint8_t> samplesOf(const std::shared_ptr<datalace::ImageView>& image)
{
    std::vector<uint8_t> samples(datalace::RegionXu64::createFullRegion(image->shape()).elementCount());
    image->readRegion(datalace::RegionXu64::createFullRegion(image->shape()), samples.data());
    return samples;
}

std::vector<uint8_t> ramp(size_t count, uint8_t seed)
{
    std::vector<uint8_t> values(count);
    for (size_t i = 0; i < count; ++i)
        values[i] = static_cast<uint8_t>(seed + i);
    return values;
}

std::string givenTo(const std::shared_ptr<datalace::View>& view)
{
    auto metadata = std::dynamic_pointer_cast<datalace::ImageView>(view)->metadata();
    return static_cast<const char* const*>(metadata->value()->raw())[0];
}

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

} // namespace

TEST(FormlaceEntryPoints, InitLoadsTheTestPlugins)
{
    EXPECT_TRUE(formlace::init());
    // Extractors: RawPlugin, Alpha, Beta, Gamma; writers: RawPlugin, Alpha, Beta, WriterOnly.
    EXPECT_EQ(4u, formlace::PluginsLoader::getInstance().loadedExtractorCount());
    EXPECT_EQ(4u, formlace::PluginsLoader::getInstance().loadedWriterCount());
}

TEST(FormlaceEntryPoints, WrittenImagesReadBackByPathStreamAccessAndUri)
{
    ScratchFolder folder;
    auto image = datalace::ImageViewFactory::allocate(datalace::VectorXu64{6, 4},
                                                      datalace::DataType(datalace::DataTypeId::UINT8));
    const auto values = ramp(24, 100);
    image->writeRegion(datalace::RegionXu64::createFullRegion(image->shape()), values.data());
    formlace::writeView(image, folder.file("image.TRAW"));

    auto byPath = formlace::readImage(folder.file("image.TRAW"));
    EXPECT_EQ(datalace::VectorXu64({6, 4}), byPath->shape());
    EXPECT_EQ(values, samplesOf(byPath));
    EXPECT_TRUE(byPath->support(datalace::ImageCapability::MEMORY_ACCESS));

    auto fromStream = formlace::openView(
        std::shared_ptr<datalace::DataAccess>(datalace::StreamAccessFactory::openFileRead(folder.file("image.TRAW"))),
        "TRAW");
    EXPECT_EQ(values, samplesOf(std::dynamic_pointer_cast<datalace::ImageView>(fromStream)));
    auto fromAccess = formlace::openView(
        std::shared_ptr<datalace::DataAccess>(datalace::RandomAccessFactory::mapFile(folder.file("image.TRAW"))),
        "TRAW");
    EXPECT_EQ(values, samplesOf(std::dynamic_pointer_cast<datalace::ImageView>(fromAccess)));

    auto fromUri = formlace::readImageFromUri("tfile://somehost" + folder.file("image.TRAW"), formlace::GeneralOptions());
    EXPECT_EQ(values, samplesOf(fromUri));
    auto fromFileUri = formlace::openViewFromUri("file://" + folder.file("image.TRAW"), formlace::GeneralOptions());
    EXPECT_EQ(values, samplesOf(std::dynamic_pointer_cast<datalace::ImageView>(fromFileUri)));
    EXPECT_EQ(values, samplesOf(std::dynamic_pointer_cast<datalace::ImageView>(
                          formlace::openView(datalace::Uri(folder.file("image.TRAW")), "TRAW"))));

    formlace::writeViewToUri(image, "tfile://somehost" + folder.file("second.traw"), formlace::GeneralOptions());
    EXPECT_EQ(values, samplesOf(formlace::readImage(folder.file("second.traw"))));

    auto stream = datalace::StreamAccessFactory::allocate(0);
    formlace::writeView(image, stream, "TRAW");
    stream->seek(0, datalace::SeekOrigin::BEGIN);
    EXPECT_EQ(values, samplesOf(std::dynamic_pointer_cast<datalace::ImageView>(
                          formlace::openView(stream, "TRAW", formlace::GeneralOptions()))));
}

TEST(FormlaceEntryPoints, OptionsReachEachPluginAsSelectedForIt)
{
    ScratchFolder folder;
    writeRaw(folder.file("a.traw"), 2, 2, 0);
    formlace::GeneralOptions options;
    options.setInt("level", 1);
    options.setInt("TRAW:level", 2);
    options.setInt("Other:TRAW:level", 3);
    options.setBool("RawPlugin:ANY:fast", true);
    const std::string given = givenTo(formlace::openView(folder.file("a.traw"), options));
    EXPECT_TRUE(given.rfind("TRAW OptionMap{", 0) == 0) << given;
    EXPECT_NE(std::string::npos, given.find("\"level\": 2")) << given;
    EXPECT_NE(std::string::npos, given.find("\"fast\": true")) << given;
    EXPECT_EQ(std::string("TRAW OptionMap{}"), givenTo(formlace::openView(folder.file("a.traw"))));
}

TEST(FormlaceEntryPoints, ErrorsOfTheEntryPoints)
{
    ScratchFolder folder;
    writeRaw(folder.file("a.traw"), 2, 2, 0);
    auto image = datalace::ImageViewFactory::allocate(datalace::VectorXu64{2, 2},
                                                      datalace::DataType(datalace::DataTypeId::UINT8));
    const formlace::GeneralOptions none;
    struct Case
    {
        const char* name;
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"null access", [] { formlace::openView(std::shared_ptr<datalace::DataAccess>(), "TRAW"); },
         "Null pointer specified"},
        {"empty view", [&] { formlace::writeView(nullptr, folder.file("b.nope")); }, "View is empty"},
        {"null view by name", [&] { formlace::openWriter(nullptr, std::shared_ptr<datalace::DataAccess>(), "TRAW", "RawPlugin"); },
         "View is null"},
        {"random access writer", [&] {
             formlace::openWriter(image, std::shared_ptr<datalace::DataAccess>(datalace::RandomAccessFactory::allocate(4)),
                                  "TRAW");
         },
         "Unsupported storage type"},
        {"uri without extension", [&] { formlace::openViewFromUri("tfile://host/dir/", none); },
         "URI does not contain a valid extension: tfile://host/dir/"},
        {"uri credentials", [&] { formlace::openViewFromUri("tfile://user:secret@host/dir/", none); },
         "URI does not contain a valid extension: tfile://***@host/dir/"},
        {"unknown scheme", [&] { formlace::openViewFromUri("nope://host/a.traw", none); },
         "No protocol plugin found for scheme \"nope\""},
        {"scheme case", [&] { formlace::openViewFromUri("TFILE://host" + folder.file("a.traw"), none); },
         "No protocol plugin found for scheme \"TFILE\""},
        {"relative uri", [&] { formlace::openViewFromUri("dir/a.traw", none); }, "No scheme found in URI: dir/a.traw"},
        {"blank in uri", [&] { formlace::openViewFromUri("tfile://host/a b.traw", none); },
         "Cannot parse URI: invalid character at position 14"},
        {"file uri through protocol", [&] { formlace::openView(datalace::Uri(folder.file("a.traw"))); },
         "No protocol plugin found for scheme \"file\""},
        {"host without scheme", [] { formlace::addCredentials("nohost", "a", "b"); }, "No scheme found in host: nohost "},
        {"not an image", [&] { formlace::readImage(folder.file("a.traw") + ".missing"); }, "Unregistered extension"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.message, errorOf(c.call)) << c.name;
}

TEST(FormlaceEntryPoints, CredentialsReachTheProtocolPluginOfTheScheme)
{
    formlace::addCredentials("tfile://storage.example:9000", "key", "secret");
    void* handle = ::dlopen(pluginPath("libtest-protocol").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(nullptr, handle);
    auto credentials = reinterpret_cast<const char* (*)()>(::dlsym(handle, "test_protocol_credentials"));
    ASSERT_NE(nullptr, credentials);
    EXPECT_EQ(std::string("tfile://storage.example:9000|key|secret"), credentials());
    ::dlclose(handle);
    EXPECT_EQ("No protocol plugin found for scheme \"s3\"", errorOf([] { formlace::addCredentials("s3:x", "a", "b"); }));
}
