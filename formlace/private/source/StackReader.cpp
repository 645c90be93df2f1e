#include <formlace/StackReader.h>

#include <formlace/FileStackView.h>
#include <formlace/Formlace.h>
#include <formlace/InternalLogger.h>
#include <formlace/ParsedUri.h>
#include <formlace/PluginsLoader.h>

#include <datalace/Exception.h>
#include <datalace/ImageViewFactory.h>
#include <datalace/MultiImageViewFactory.h>

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <list>
#include <vector>

namespace formlace
{

namespace fs = boost::filesystem;

namespace
{

using Frames = std::shared_ptr<datalace::MultiImageView>;

std::shared_ptr<datalace::ImageView> stacked(const Frames& frames)
{
    return datalace::ImageViewFactory::stack(frames);
}

std::shared_ptr<datalace::ImageView> stacked(const Frames& frames, datalace::ImageDimension dimension)
{
    return datalace::ImageViewFactory::stack(frames, dimension);
}

std::shared_ptr<datalace::ImageView> inMemory(const std::shared_ptr<datalace::ImageView>& image)
{
    return datalace::ImageViewFactory::copyInMemory(image);
}

std::shared_ptr<datalace::ImageView> openImageUri(const std::string& uri, const GeneralOptions& options)
{
    auto image = std::dynamic_pointer_cast<datalace::ImageView>(openViewFromUri(uri, options));
    if (!image)
        throw datalace::Error(fmt::format("URI \"{0}\" does not point to a valid image", withoutCredentials(uri)));
    return image;
}

Frames _openMultiFromUriList(const std::string* uris, size_t count, const GeneralOptions& options)
{
    if (count == 0 || uris == nullptr)
        throw datalace::InvalidArgument("Cannot open an empty list of URIs");
    auto frames = datalace::MultiImageViewFactory::create();
    for (size_t i = 0; i < count; ++i)
        frames->addFrame(openImageUri(uris[i], options));
    return frames;
}

// False also for a path the system cannot look up (too long, a loop of links, no permission):
// such a path names no file the stack can read.
bool existing(const fs::path& path)
{
    boost::system::error_code error;
    return fs::exists(path, error);
}

} // namespace

bool matchesWildcard(const std::string& pattern, const std::string& text)
{
    size_t p = 0;
    size_t t = 0;
    size_t star = std::string::npos;
    size_t resume = 0;
    while (t < text.size())
    {
        if (p < pattern.size() && pattern[p] == '*')
        {
            star = p++;
            resume = t;
        }
        else if (p < pattern.size() && pattern[p] == text[t])
        {
            ++p;
            ++t;
        }
        else if (star != std::string::npos)
        {
            p = star + 1;
            t = ++resume;
        }
        else
            return false;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

Frames StackReader::_openListFile(const std::string& listFile)
{
    if (!existing(listFile))
        throw datalace::Error(fmt::format("list file \"{0}\" does not exist", listFile));
    const fs::path canonical = fs::canonical(listFile);
    const fs::path base = canonical.parent_path();
    if (!existing(canonical))
        throw datalace::Error(fmt::format("list file \"{0}\" does not exist", canonical.string()));
    FORMLACE_LOG_INFO("Opening list file: {0}", canonical.string());

    std::ifstream input(canonical.string());
    if (!input.is_open())
        throw datalace::Error(fmt::format("list file \"{0}\" cannot be read", canonical.string()));
    std::list<std::string> names;
    for (std::string line; std::getline(input, line);)
    {
        if (line.empty())
            continue;
        const fs::path framePath = fs::path(line).has_root_directory() ? fs::path(line) : base / line;
        if (!existing(framePath))
            throw datalace::Error(fmt::format("frame file \"{0}\" does not exist", framePath.string()));
        names.push_back(framePath.string());
    }
    if (input.bad())
        throw datalace::Error(fmt::format("list file \"{0}\" cannot be read", canonical.string()));
    return std::make_shared<FileStackView>(names);
}

Frames StackReader::_openPattern(const std::string& pattern)
{
    const fs::path folder = fs::path(pattern).parent_path();
    const std::string name = fs::path(pattern).filename().string();
    std::list<std::string> names;
    try
    {
        for (fs::directory_iterator it(folder), end; it != end; ++it)
        {
            boost::system::error_code error;
            if (!fs::is_regular_file(it->status(error)))
                continue;
            const std::string fileName = it->path().filename().string();
            if (matchesWildcard(name, fileName))
                names.push_back((folder / fileName).string());
        }
    }
    catch (const fs::filesystem_error& error)
    {
        throw datalace::Error(
            fmt::format("Error while reading directory \"{0}\": {1}", folder.string(), error.code().message()));
    }
    names.sort();
    return std::make_shared<FileStackView>(names);
}

Frames StackReader::_openImageFromUriPattern(const std::string& pattern, const GeneralOptions& options)
{
    auto frames = datalace::MultiImageViewFactory::create();
    const ProtocolPluginSelector selector = PluginsLoader::getInstance().protocolSelector();
    const ParsedUri uri = ProtocolPluginSelector::urlViewFromUri(pattern);
    auto plugin = selector.pluginFromScheme(uri.scheme);
    const std::string host = uri.port != 0 ? uri.host + fmt::format(":{}", uri.port) : uri.host;
    const std::string prefix = uri.path.substr(0, uri.path.find('*'));
    std::unordered_set<std::string> listed;
    try
    {
        listed = plugin->listUris(host, prefix, options);
    }
    catch (const datalace::Error& error)
    {
        throw datalace::Error(
            fmt::format("Cannot build the list of URIs with pattern \"{}\": {}", uri.path, error.what()));
    }
    std::vector<std::string> matching;
    for (const auto& candidate : listed)
        if (matchesWildcard(pattern, candidate))
            matching.push_back(candidate);
    if (matching.empty())
        throw datalace::Error("No URI found matching the pattern: " + withoutCredentials(pattern));
    std::sort(matching.begin(), matching.end());
    for (const auto& candidate : matching)
    {
        std::shared_ptr<datalace::ImageView> image;
        try
        {
            image = openImageUri(candidate, options);
        }
        catch (const datalace::Error& error)
        {
            throw datalace::Error(fmt::format("Cannot open URI \"{}\": {}", withoutCredentials(candidate),
                                              withoutCredentials(error.what())));
        }
        frames->addFrame(image);
    }
    return frames;
}

std::shared_ptr<datalace::ImageView> StackReader::openImageFromUriList(const std::string* uris, size_t count,
                                                                       datalace::ImageDimension dimension,
                                                                       const GeneralOptions& options)
{
    return stacked(_openMultiFromUriList(uris, count, options), dimension);
}

std::shared_ptr<datalace::ImageView> StackReader::openImageFromUriList(const std::string* uris, size_t count,
                                                                       const GeneralOptions& options)
{
    return stacked(_openMultiFromUriList(uris, count, options));
}

std::shared_ptr<datalace::ImageView> StackReader::openImageFromListFile(const std::string& listFile,
                                                                        datalace::ImageDimension dimension)
{
    return stacked(_openListFile(listFile), dimension);
}

std::shared_ptr<datalace::ImageView> StackReader::openImageFromListFile(const std::string& listFile)
{
    return stacked(_openListFile(listFile));
}

std::shared_ptr<datalace::ImageView> StackReader::openImageFromPattern(const std::string& pattern,
                                                                       datalace::ImageDimension dimension)
{
    return stacked(_openPattern(pattern), dimension);
}

std::shared_ptr<datalace::ImageView> StackReader::openImageFromPattern(const std::string& pattern)
{
    return stacked(_openPattern(pattern));
}

std::shared_ptr<datalace::ImageView> StackReader::openImageFromUriPattern(const std::string& pattern,
                                                                          datalace::ImageDimension dimension,
                                                                          const GeneralOptions& options)
{
    return stacked(_openImageFromUriPattern(pattern, options), dimension);
}

std::shared_ptr<datalace::ImageView> StackReader::openImageFromUriPattern(const std::string& pattern,
                                                                          const GeneralOptions& options)
{
    return stacked(_openImageFromUriPattern(pattern, options));
}

std::shared_ptr<datalace::ImageView> StackReader::readImageFromUriList(const std::string* uris, size_t count,
                                                                       datalace::ImageDimension dimension,
                                                                       const GeneralOptions& options)
{
    return inMemory(openImageFromUriList(uris, count, dimension, options));
}

std::shared_ptr<datalace::ImageView> StackReader::readImageFromUriList(const std::string* uris, size_t count,
                                                                       const GeneralOptions& options)
{
    return inMemory(openImageFromUriList(uris, count, options));
}

std::shared_ptr<datalace::ImageView> StackReader::readImageFromListFile(const std::string& listFile,
                                                                        datalace::ImageDimension dimension)
{
    return inMemory(openImageFromListFile(listFile, dimension));
}

std::shared_ptr<datalace::ImageView> StackReader::readImageFromListFile(const std::string& listFile)
{
    return inMemory(openImageFromListFile(listFile));
}

std::shared_ptr<datalace::ImageView> StackReader::readImageFromPattern(const std::string& pattern,
                                                                       datalace::ImageDimension dimension)
{
    return inMemory(openImageFromPattern(pattern, dimension));
}

std::shared_ptr<datalace::ImageView> StackReader::readImageFromPattern(const std::string& pattern)
{
    return inMemory(openImageFromPattern(pattern));
}

std::shared_ptr<datalace::ImageView> StackReader::readImageFromUriPattern(const std::string& pattern,
                                                                          datalace::ImageDimension dimension,
                                                                          const GeneralOptions& options)
{
    return inMemory(openImageFromUriPattern(pattern, dimension, options));
}

std::shared_ptr<datalace::ImageView> StackReader::readImageFromUriPattern(const std::string& pattern,
                                                                          const GeneralOptions& options)
{
    return inMemory(openImageFromUriPattern(pattern, options));
}

} // namespace formlace
