#pragma once

// Entry points of the image format library: every call goes through the plug-ins found in the
// plug-in folder, loaded on the first call. Errors are datalace::Error or derived from it.

#include <formlace/GeneralOptions.h>
#include <formlace/UnsupportedFormat.h>

#include <datalace/DataAccess.h>
#include <datalace/ImageView.h>
#include <datalace/RandomAccess.h>
#include <datalace/StreamAccess.h>
#include <datalace/Uri.h>
#include <datalace/View.h>
#include <datalace/Writer.h>

#include <memory>
#include <string>

namespace formlace
{

// Loads the plug-ins; true when an extractor or a writer was loaded.
bool init();

// Opening views; the format comes from the path's extension when not given.
std::shared_ptr<datalace::View> openView(const std::string& filePath);
std::shared_ptr<datalace::View> openView(const std::string& filePath, const std::string& format);
std::shared_ptr<datalace::View> openView(const std::string& filePath, const std::string& format,
                                         const GeneralOptions& options);
std::shared_ptr<datalace::View> openView(const std::string& filePath, const GeneralOptions& options);
std::shared_ptr<datalace::View> openView(std::shared_ptr<datalace::DataAccess> access, const std::string& format);
std::shared_ptr<datalace::View> openView(std::shared_ptr<datalace::StreamAccess> stream, const std::string& format,
                                         const GeneralOptions& options);
std::shared_ptr<datalace::View> openView(std::shared_ptr<datalace::RandomAccess> randomAccess,
                                         const std::string& format, const GeneralOptions& options);
// A "file" URI opens its path; others go through the protocol plug-in of their scheme.
std::shared_ptr<datalace::View> openView(const datalace::Uri& uri, const std::string& format);
std::shared_ptr<datalace::View> openView(const datalace::Uri& uri);
std::shared_ptr<datalace::View> openViewFromUri(const std::string& uri, const std::string& format,
                                                const GeneralOptions& options);
std::shared_ptr<datalace::View> openViewFromUri(const std::string& uri, const GeneralOptions& options);

// The first image of the file in memory.
std::shared_ptr<datalace::ImageView> readImage(const std::string& filePath);
std::shared_ptr<datalace::ImageView> readImage(const std::string& filePath, const GeneralOptions& options);
std::shared_ptr<datalace::ImageView> readImageFromUri(const std::string& uri, const GeneralOptions& options);

// Error "Unregistered extension" for an extension (without dot) no plug-in declared.
std::string formatFromExtension(const std::string& extension);

std::shared_ptr<datalace::Writer> openWriter(std::shared_ptr<datalace::View> view, const std::string& filePath);
std::shared_ptr<datalace::Writer> openWriter(std::shared_ptr<datalace::View> view, const std::string& filePath,
                                             const GeneralOptions& options);
std::shared_ptr<datalace::Writer> openWriter(std::shared_ptr<datalace::View> view, const std::string& filePath,
                                             const std::string& format, const GeneralOptions& options);
std::shared_ptr<datalace::Writer> openWriter(std::shared_ptr<datalace::View> view,
                                             std::shared_ptr<datalace::DataAccess> access, const std::string& format);
// Only the named plug-in is asked, with no options.
std::shared_ptr<datalace::Writer> openWriter(std::shared_ptr<datalace::View> view,
                                             std::shared_ptr<datalace::DataAccess> access, const std::string& format,
                                             const std::string& pluginName);
std::shared_ptr<datalace::Writer> openWriter(std::shared_ptr<datalace::View> view,
                                             std::shared_ptr<datalace::StreamAccess> stream,
                                             const std::string& format, const GeneralOptions& options);

void writeView(std::shared_ptr<datalace::View> view, const std::string& filePath);
void writeView(std::shared_ptr<datalace::View> view, const std::string& filePath, const GeneralOptions& options);
void writeView(std::shared_ptr<datalace::View> view, const std::string& filePath, const std::string& format);
void writeView(std::shared_ptr<datalace::View> view, const std::string& filePath, const std::string& format,
               const GeneralOptions& options);
void writeView(std::shared_ptr<datalace::View> view, std::shared_ptr<datalace::DataAccess> access,
               const std::string& format);
void writeView(std::shared_ptr<datalace::View> view, std::shared_ptr<datalace::StreamAccess> stream,
               const std::string& format);
void writeView(std::shared_ptr<datalace::View> view, std::shared_ptr<datalace::StreamAccess> stream,
               const std::string& format, const GeneralOptions& options);
void writeViewToUri(std::shared_ptr<datalace::View> view, const std::string& uri, const std::string& format,
                    const GeneralOptions& options);
void writeViewToUri(std::shared_ptr<datalace::View> view, const std::string& uri, const GeneralOptions& options);

// Hands credentials for "scheme:..." `host` to the protocol plug-in of that scheme.
void addCredentials(const std::string& host, const std::string& first, const std::string& second);

} // namespace formlace
