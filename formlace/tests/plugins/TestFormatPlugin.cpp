// A small format plug-in for the tests, compiled once per plug-in name. Files of its format
// ("TRAW") hold the magic, the width and height (32-bit little endian) and 8-bit samples.
// Compile definitions: TEST_PLUGIN_NAME, TEST_PLUGIN_VERSION, TEST_PLUGIN_FORMAT,
// TEST_PLUGIN_EXTENSION, TEST_PLUGIN_REFUSES (0/1), TEST_EXPORT_EXTRACTOR, TEST_EXPORT_WRITER.

#include <formlace/plugin/AbstractExtractor.h>
#include <formlace/plugin/AbstractPlugins.h>
#include <formlace/plugin/ViewOriginExtensionImpl.h>

#include <datalace/Exception.h>
#include <datalace/ImageView.h>
#include <datalace/VariantDataValueFactory.h>
#include <datalace/metadata/MetadataNodeFactory.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

const char MAGIC[4] = {'T', 'R', 'A', 'W'};

void refuseWhenAsked(const std::string& name)
{
    if (TEST_PLUGIN_REFUSES)
        throw formlace::UnsupportedFormat(name + " refuses");
}

class RawExtractor : public formlace::AbstractExtractor
{
public:
    RawExtractor(const std::string& path, const std::string& format, const formlace::OptionMap& options)
        : m_file(std::make_unique<std::ifstream>(path, std::ios::binary))
    {
        refuseWhenAsked(TEST_PLUGIN_NAME);
        char header[12];
        if (!m_file->read(header, sizeof(header)))
            throw datalace::Error("cannot read " + path);
        describe(header, format, options, datalace::ViewDataOrigin::DRIVE);
    }

    RawExtractor(std::shared_ptr<datalace::StreamAccess> stream, const std::string& format,
                 const formlace::OptionMap& options)
    {
        char header[12];
        const size_t got = stream->read(sizeof(header), header);
        refuseWhenAsked(TEST_PLUGIN_NAME); // after reading: the next plug-in must start afresh
        if (got != sizeof(header))
            throw datalace::Error("short stream");
        describe(header, format, options, datalace::ViewDataOrigin::UNKNOWN);
        m_samples.resize(m_shape[0] * m_shape[1]);
        if (stream->read(m_samples.size(), m_samples.data()) != m_samples.size())
            throw datalace::Error("short stream");
    }

    RawExtractor(std::shared_ptr<datalace::RandomAccess> access, const std::string& format,
                 const formlace::OptionMap& options)
    {
        refuseWhenAsked(TEST_PLUGIN_NAME);
        char header[12];
        if (access->read(0, sizeof(header), header) != sizeof(header))
            throw datalace::Error("short access");
        describe(header, format, options, datalace::ViewDataOrigin::UNKNOWN);
        m_samples.resize(m_shape[0] * m_shape[1]);
        if (access->read(sizeof(header), m_samples.size(), m_samples.data()) != m_samples.size())
            throw datalace::Error("short access");
    }

    void readRegion(const datalace::RegionXu64& region, void* dst) override
    {
        // Holds the file a while on each read, for the open-file limit test.
        if (const char* delay = std::getenv("TEST_RAW_SLOW_READ"))
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay)));
        auto* out = static_cast<uint8_t*>(dst);
        const uint64_t width = m_shape[0];
        for (uint64_t y = 0; y < region.size()[1]; ++y)
        {
            const uint64_t offset = (region.origin()[1] + y) * width + region.origin()[0];
            uint8_t* row = out + y * region.size()[0];
            if (m_file)
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_file->seekg(static_cast<std::streamoff>(12 + offset));
                if (!m_file->read(reinterpret_cast<char*>(row), static_cast<std::streamsize>(region.size()[0])))
                    throw datalace::Error("read failed");
            }
            else
                std::memcpy(row, m_samples.data() + offset, region.size()[0]);
        }
    }

private:
    void describe(const char* header, const std::string& format, const formlace::OptionMap& options,
                  datalace::ViewDataOrigin origin)
    {
        if (std::memcmp(header, MAGIC, 4) != 0)
            throw formlace::UnsupportedFormat("not a TRAW file");
        uint32_t width = 0;
        uint32_t height = 0;
        std::memcpy(&width, header + 4, 4);
        std::memcpy(&height, header + 8, 4);
        m_shape = datalace::VectorXu64{width, height};
        m_type = datalace::DataType(datalace::DataTypeId::UINT8);
        m_properties = datalace::ImageProperties::fromDataType(m_type);
        // What the plug-in was given, for the tests to read back.
        const std::string given = format + " " + options.toString();
        const char* text = given.c_str();
        m_metadata = datalace::MetadataNodeFactory::create("given", datalace::VariantDataValueFactory::create(&text, 1));
        m_capabilities = datalace::ImageCapabilitySet(datalace::ImageCapability::READ);
        m_extensions.add(std::make_shared<formlace::ViewOriginExtensionImpl>(std::string(TEST_PLUGIN_NAME) + " Extractor",
                                                                             origin));
    }

    std::unique_ptr<std::ifstream> m_file;
    std::vector<uint8_t> m_samples;
    std::mutex m_mutex;
};

class RawWriter : public datalace::Writer
{
public:
    RawWriter(std::shared_ptr<datalace::View> view, const std::string& path, const std::string&,
              const formlace::OptionMap&)
        : m_image(std::dynamic_pointer_cast<datalace::ImageView>(view))
        , m_path(path)
    {
        refuseWhenAsked(TEST_PLUGIN_NAME);
        requireImage();
    }
    RawWriter(std::shared_ptr<datalace::View> view, std::shared_ptr<datalace::StreamAccess> stream,
              const std::string&, const formlace::OptionMap&)
        : m_image(std::dynamic_pointer_cast<datalace::ImageView>(view))
        , m_stream(std::move(stream))
    {
        refuseWhenAsked(TEST_PLUGIN_NAME);
        requireImage();
    }

    void writeAll() override
    {
        writeInit();
        writeData();
        writeFinish();
    }
    void writeInit() override {}
    void writeData() override
    {
        const auto& shape = m_image->shape();
        std::vector<uint8_t> bytes(12 + shape[0] * shape[1]);
        const uint32_t width = static_cast<uint32_t>(shape[0]);
        const uint32_t height = static_cast<uint32_t>(shape[1]);
        std::memcpy(bytes.data(), MAGIC, 4);
        std::memcpy(bytes.data() + 4, &width, 4);
        std::memcpy(bytes.data() + 8, &height, 4);
        m_image->readRegion(datalace::RegionXu64::createFullRegion(shape), bytes.data() + 12);
        if (m_stream)
        {
            m_stream->write(bytes.size(), bytes.data());
            m_stream->flush();
            return;
        }
        std::ofstream out(m_path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw datalace::Error("cannot write " + m_path);
    }
    void writeFinish() override {}
    std::string name() const override { return TEST_PLUGIN_NAME; }
    std::string version() const override { return TEST_PLUGIN_VERSION; }
    void setOption(const std::string&, std::shared_ptr<datalace::VariantDataValue>) override {}

private:
    void requireImage()
    {
        if (!m_image || m_image->shape().size() != 2 || m_image->dataType() != datalace::DataType(datalace::DataTypeId::UINT8))
            throw formlace::UnsupportedFormat("only 2-dimensional 8-bit images are written");
    }

    std::shared_ptr<datalace::ImageView> m_image;
    std::string m_path;
    std::shared_ptr<datalace::StreamAccess> m_stream;
};

const std::unordered_set<std::string> s_supportedFormats = {TEST_PLUGIN_FORMAT};
const std::unordered_map<std::string, std::string> s_extensionMapping = {{TEST_PLUGIN_EXTENSION, TEST_PLUGIN_FORMAT}};

class TestExtractorPlugin : public formlace::AbstractExtractorPlugin<RawExtractor>
{
public:
    const std::unordered_set<std::string>& supportedFormats() const override { return s_supportedFormats; }
    const std::unordered_map<std::string, std::string>& extensionMap() const override { return s_extensionMapping; }
};

class TestWriterPlugin : public formlace::AbstractWriterPlugin<RawWriter>
{
public:
    const std::unordered_set<std::string>& supportedFormats() const override { return s_supportedFormats; }
    const std::unordered_map<std::string, std::string>& extensionMap() const override { return s_extensionMapping; }
};

} // namespace

template <>
const std::string formlace::AbstractExtractorPlugin<RawExtractor>::s_name = TEST_PLUGIN_NAME;
template <>
const formlace::PluginVersion formlace::AbstractExtractorPlugin<RawExtractor>::s_version{TEST_PLUGIN_VERSION};
template <>
const std::string formlace::AbstractWriterPlugin<RawWriter>::s_name = TEST_PLUGIN_NAME;
template <>
const formlace::PluginVersion formlace::AbstractWriterPlugin<RawWriter>::s_version{TEST_PLUGIN_VERSION};

extern "C" {
#if TEST_EXPORT_EXTRACTOR
__attribute__((visibility("default"))) TestExtractorPlugin formlace_extractor_plugin;
#endif
#if TEST_EXPORT_WRITER
__attribute__((visibility("default"))) TestWriterPlugin formlace_writer_plugin;
#endif
}
