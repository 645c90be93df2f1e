#pragma once

#include <formlace/GeneralOptions.h>

#include <datalace/ImageType.h>
#include <datalace/ImageView.h>
#include <datalace/MultiImageView.h>

#include <memory>
#include <string>

namespace formlace
{

// Several images stacked into one image of one more dimension. Local files (a list file, one
// path per line, or a file-name pattern with '*') become frames opened again for each read,
// under the process-wide open-file limit; URIs (an array, or a pattern listed by the protocol
// plug-in of its scheme) are opened once and kept open. Open operations return the lazy stack
// (empty for zero frames), read operations a copy in memory.
class StackReader
{
public:
    StackReader() = delete;

    static std::shared_ptr<datalace::ImageView> openImageFromUriList(const std::string* uris, size_t count,
                                                                     datalace::ImageDimension dimension,
                                                                     const GeneralOptions& options);
    static std::shared_ptr<datalace::ImageView> openImageFromUriList(const std::string* uris, size_t count,
                                                                     const GeneralOptions& options);
    static std::shared_ptr<datalace::ImageView> openImageFromListFile(const std::string& listFile,
                                                                      datalace::ImageDimension dimension);
    static std::shared_ptr<datalace::ImageView> openImageFromListFile(const std::string& listFile);
    static std::shared_ptr<datalace::ImageView> openImageFromPattern(const std::string& pattern,
                                                                     datalace::ImageDimension dimension);
    static std::shared_ptr<datalace::ImageView> openImageFromPattern(const std::string& pattern);
    static std::shared_ptr<datalace::ImageView> openImageFromUriPattern(const std::string& pattern,
                                                                        datalace::ImageDimension dimension,
                                                                        const GeneralOptions& options);
    static std::shared_ptr<datalace::ImageView> openImageFromUriPattern(const std::string& pattern,
                                                                        const GeneralOptions& options);

    static std::shared_ptr<datalace::ImageView> readImageFromUriList(const std::string* uris, size_t count,
                                                                     datalace::ImageDimension dimension,
                                                                     const GeneralOptions& options);
    static std::shared_ptr<datalace::ImageView> readImageFromUriList(const std::string* uris, size_t count,
                                                                     const GeneralOptions& options);
    static std::shared_ptr<datalace::ImageView> readImageFromListFile(const std::string& listFile,
                                                                      datalace::ImageDimension dimension);
    static std::shared_ptr<datalace::ImageView> readImageFromListFile(const std::string& listFile);
    static std::shared_ptr<datalace::ImageView> readImageFromPattern(const std::string& pattern,
                                                                     datalace::ImageDimension dimension);
    static std::shared_ptr<datalace::ImageView> readImageFromPattern(const std::string& pattern);
    static std::shared_ptr<datalace::ImageView> readImageFromUriPattern(const std::string& pattern,
                                                                        datalace::ImageDimension dimension,
                                                                        const GeneralOptions& options);
    static std::shared_ptr<datalace::ImageView> readImageFromUriPattern(const std::string& pattern,
                                                                        const GeneralOptions& options);

    // The frames, before stacking.
    static std::shared_ptr<datalace::MultiImageView> _openListFile(const std::string& listFile);
    static std::shared_ptr<datalace::MultiImageView> _openPattern(const std::string& pattern);
    static std::shared_ptr<datalace::MultiImageView> _openImageFromUriPattern(const std::string& pattern,
                                                                              const GeneralOptions& options);
};

// Whether `text` matches `pattern` whole, '*' standing for any run of characters (empty
// included) and every other character for itself.
bool matchesWildcard(const std::string& pattern, const std::string& text);

} // namespace formlace
