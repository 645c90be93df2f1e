#include <formlace/Formlace.h>

#include <formlace/ParsedUri.h>
#include <formlace/PluginLibrary.h>
#include <formlace/PluginsLoader.h>

#include <datalace/Exception.h>
#include <datalace/ImageViewFactory.h>
#include <datalace/MultiImageView.h>

#include <boost/filesystem/path.hpp>
#include <fmt/format.h>

namespace formlace
{

namespace
{

std::string _extensionFromPath(const std::string& path)
{
    std::string extension = boost::filesystem::path(path).extension().string();
    if (extension.size() > 1 && extension[0] == '.')
        extension.erase(0, 1);
    return extension;
}

std::string _extractExtensionFromURI(const std::string& uri)
{
    return _extensionFromPath(ProtocolPluginSelector::urlViewFromUri(uri).path);
}

std::string requireUriExtension(const std::string& uri)
{
    const std::string extension = _extractExtensionFromURI(uri);
    if (extension.empty())
        throw datalace::InvalidArgument("URI does not contain a valid extension: " + withoutCredentials(uri));
    return extension;
}

// Per-call copies of the loader's selectors: they share the plug-in objects.
ExtractorPluginSelector extractors()
{
    return PluginsLoader::getInstance().extractorSelector();
}

WriterPluginSelector writers()
{
    return PluginsLoader::getInstance().writerSelector();
}

const ProtocolPluginSelector& protocols()
{
    return PluginsLoader::getInstance().protocolSelector();
}

void requireView(const std::shared_ptr<datalace::View>& view)
{
    if (!view)
        throw datalace::Error("View is empty");
}

void writeWith(const std::shared_ptr<datalace::Writer>& writer)
{
    if (!writer)
        throw datalace::Error("Impossible to open writer");
    writer->writeAll();
}

std::shared_ptr<datalace::ImageView> _readImage(const std::shared_ptr<datalace::View>& view)
{
    const char* notHandled = "Format not handled. Only image files are supported.";
    if (!view)
        throw UnsupportedFormat(notHandled);
    std::shared_ptr<datalace::ImageView> image;
    if (auto multi = std::dynamic_pointer_cast<datalace::MultiImageView>(view))
    {
        if (!multi->support(datalace::MultiImageCapability::READ))
            throw UnsupportedFormat("MultiImageView cannot be read");
        if (multi->frameCount() == 0)
            throw UnsupportedFormat("MultiImage does not contain images");
        image = multi->frame(0);
    }
    else if (auto lod = std::dynamic_pointer_cast<datalace::LodImageView>(view))
        image = lod->level(0);
    else
        image = std::dynamic_pointer_cast<datalace::ImageView>(view);
    if (!image)
        throw UnsupportedFormat(notHandled);
    if (!image->support(datalace::ImageCapability::READ))
        throw UnsupportedFormat("Image is not readable.");
    return datalace::ImageViewFactory::copyInMemory(image);
}

} // namespace

bool init()
{
    const PluginsLoader& loader = PluginsLoader::getInstance();
    return loader.loadedExtractorCount() + loader.loadedWriterCount() != 0;
}

std::shared_ptr<datalace::View> openView(const std::string& filePath)
{
    return openView(filePath, GeneralOptions());
}

std::shared_ptr<datalace::View> openView(const std::string& filePath, const std::string& format)
{
    return openView(filePath, format, GeneralOptions());
}

std::shared_ptr<datalace::View> openView(const std::string& filePath, const std::string& format,
                                         const GeneralOptions& options)
{
    return extractors().open(filePath, format, options);
}

std::shared_ptr<datalace::View> openView(const std::string& filePath, const GeneralOptions& options)
{
    const ExtractorPluginSelector selector = extractors();
    return selector.open(filePath, selector.formatFromExtension(_extensionFromPath(filePath)), options);
}

std::shared_ptr<datalace::View> openView(std::shared_ptr<datalace::DataAccess> access, const std::string& format)
{
    if (!access)
        throw datalace::InvalidArgument("Null pointer specified");
    if (auto stream = std::dynamic_pointer_cast<datalace::StreamAccess>(access))
        return openView(stream, format, GeneralOptions());
    if (auto random = std::dynamic_pointer_cast<datalace::RandomAccess>(access))
        return openView(random, format, GeneralOptions());
    throw datalace::InvalidArgument("Unsupported storage type");
}

std::shared_ptr<datalace::View> openView(std::shared_ptr<datalace::StreamAccess> stream, const std::string& format,
                                         const GeneralOptions& options)
{
    return extractors().open(std::move(stream), format, options);
}

std::shared_ptr<datalace::View> openView(std::shared_ptr<datalace::RandomAccess> randomAccess,
                                         const std::string& format, const GeneralOptions& options)
{
    return extractors().open(std::move(randomAccess), format, options);
}

std::shared_ptr<datalace::View> openView(const datalace::Uri& uri, const std::string& format)
{
    if (uri.scheme() == "file")
        return openView(uri.path(), format);
    auto plugin = protocols().pluginFromScheme(uri.scheme());
    return openView(std::shared_ptr<datalace::DataAccess>(plugin->openReader(uri.toString(), OptionMap())), format);
}

std::shared_ptr<datalace::View> openView(const datalace::Uri& uri)
{
    const std::string format = formatFromExtension(_extensionFromPath(uri.path()));
    return openViewFromUri(uri.toString(), format, GeneralOptions());
}

std::shared_ptr<datalace::View> openViewFromUri(const std::string& uri, const std::string& format,
                                                const GeneralOptions& options)
{
    auto access = protocols().openReader(uri, options);
    return openView(access, format, options);
}

std::shared_ptr<datalace::View> openViewFromUri(const std::string& uri, const GeneralOptions& options)
{
    const std::string extension = requireUriExtension(uri);
    const std::string filePrefix = "file://";
    if (uri.compare(0, filePrefix.size(), filePrefix) == 0)
        return openView(uri.substr(filePrefix.size()), options);
    auto access = protocols().openReader(uri, options);
    const ExtractorPluginSelector selector = extractors();
    return selector.open(access, selector.formatFromExtension(extension), options);
}

std::shared_ptr<datalace::ImageView> readImage(const std::string& filePath)
{
    return readImage(filePath, GeneralOptions());
}

std::shared_ptr<datalace::ImageView> readImage(const std::string& filePath, const GeneralOptions& options)
{
    return _readImage(openView(filePath, options));
}

std::shared_ptr<datalace::ImageView> readImageFromUri(const std::string& uri, const GeneralOptions& options)
{
    return _readImage(openViewFromUri(uri, options));
}

std::string formatFromExtension(const std::string& extension)
{
    return extractors().formatFromExtension(extension);
}

std::shared_ptr<datalace::Writer> openWriter(std::shared_ptr<datalace::View> view, const std::string& filePath)
{
    return openWriter(std::move(view), filePath, GeneralOptions());
}

std::shared_ptr<datalace::Writer> openWriter(std::shared_ptr<datalace::View> view, const std::string& filePath,
                                             const GeneralOptions& options)
{
    requireView(view);
    const WriterPluginSelector selector = writers();
    return selector.open(std::move(view), filePath, selector.formatFromExtension(_extensionFromPath(filePath)),
                         options);
}

std::shared_ptr<datalace::Writer> openWriter(std::shared_ptr<datalace::View> view, const std::string& filePath,
                                             const std::string& format, const GeneralOptions& options)
{
    requireView(view);
    return writers().open(std::move(view), filePath, format, options);
}

std::shared_ptr<datalace::Writer> openWriter(std::shared_ptr<datalace::View> view,
                                             std::shared_ptr<datalace::DataAccess> access, const std::string& format)
{
    requireView(view);
    auto stream = std::dynamic_pointer_cast<datalace::StreamAccess>(access);
    if (!stream)
        throw datalace::InvalidArgument("Unsupported storage type");
    return openWriter(std::move(view), stream, format, GeneralOptions());
}

std::shared_ptr<datalace::Writer> openWriter(std::shared_ptr<datalace::View> view,
                                             std::shared_ptr<datalace::DataAccess> access, const std::string& format,
                                             const std::string& pluginName)
{
    if (!view)
        throw datalace::Error("View is null");
    auto plugin = PluginsLoader::getInstance().writerFromName(pluginName);
    auto stream = std::dynamic_pointer_cast<datalace::StreamAccess>(access);
    if (!stream)
        throw datalace::InvalidArgument("Unsupported storage type");
    return tiedToPlugin(plugin->open(std::move(view), stream, format, OptionMap()), plugin);
}

std::shared_ptr<datalace::Writer> openWriter(std::shared_ptr<datalace::View> view,
                                             std::shared_ptr<datalace::StreamAccess> stream,
                                             const std::string& format, const GeneralOptions& options)
{
    requireView(view);
    return writers().open(std::move(view), std::move(stream), format, options);
}

void writeView(std::shared_ptr<datalace::View> view, const std::string& filePath)
{
    writeWith(openWriter(std::move(view), filePath));
}

void writeView(std::shared_ptr<datalace::View> view, const std::string& filePath, const GeneralOptions& options)
{
    const WriterPluginSelector selector = writers();
    const std::string format = selector.formatFromExtension(_extensionFromPath(filePath));
    writeWith(openWriter(std::move(view), filePath, format, options));
}

void writeView(std::shared_ptr<datalace::View> view, const std::string& filePath, const std::string& format)
{
    writeWith(openWriter(std::move(view), filePath, format, GeneralOptions()));
}

void writeView(std::shared_ptr<datalace::View> view, const std::string& filePath, const std::string& format,
               const GeneralOptions& options)
{
    writeWith(openWriter(std::move(view), filePath, format, options));
}

void writeView(std::shared_ptr<datalace::View> view, std::shared_ptr<datalace::DataAccess> access,
               const std::string& format)
{
    writeWith(openWriter(std::move(view), std::move(access), format));
}

void writeView(std::shared_ptr<datalace::View> view, std::shared_ptr<datalace::StreamAccess> stream,
               const std::string& format)
{
    writeWith(openWriter(std::move(view), std::move(stream), format, GeneralOptions()));
}

void writeView(std::shared_ptr<datalace::View> view, std::shared_ptr<datalace::StreamAccess> stream,
               const std::string& format, const GeneralOptions& options)
{
    writeWith(openWriter(std::move(view), std::move(stream), format, options));
}

void writeViewToUri(std::shared_ptr<datalace::View> view, const std::string& uri, const std::string& format,
                    const GeneralOptions& options)
{
    auto stream = protocols().openWriter(uri, options);
    writeWith(openWriter(std::move(view), std::move(stream), format, options));
}

void writeViewToUri(std::shared_ptr<datalace::View> view, const std::string& uri, const GeneralOptions& options)
{
    const std::string extension = requireUriExtension(uri);
    auto stream = protocols().openWriter(uri, options);
    const std::string format = writers().formatFromExtension(extension);
    writeWith(openWriter(std::move(view), std::move(stream), format, options));
}

void addCredentials(const std::string& host, const std::string& first, const std::string& second)
{
    const size_t colon = host.find(':');
    if (colon == std::string::npos)
        throw datalace::InvalidArgument(fmt::format("No scheme found in host: {} ", withoutCredentials(host)));
    const ProtocolPluginSelector selector = protocols();
    selector.pluginFromScheme(host.substr(0, colon))->addCredentials(host, first, second);
}

} // namespace formlace
