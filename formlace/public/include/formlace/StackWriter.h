#pragma once

#include <formlace/GeneralOptions.h>

#include <datalace/ImageView.h>
#include <datalace/MultiImageView.h>

#include <memory>
#include <string>

namespace formlace
{

// Writes frames as a numbered series of files or URIs. The pattern holds one run of '%'
// followed by at least one other character; frame i is named with i in decimal, zero-padded to
// the run's length ("/out/s_%%%.tif" gives /out/s_000.tif, /out/s_001.tif, ...). Every other
// character, braces included, is copied as it stands.
class StackWriter
{
public:
    StackWriter() = delete;

    // InvalidArgument "Invalid output file pattern" before anything is written.
    static void writeFromPattern(std::shared_ptr<datalace::MultiImageView> frames, const std::string& pattern);
    // The image cut along its last axis.
    static void writeFromPattern(std::shared_ptr<datalace::ImageView> image, const std::string& pattern);
    static void writeFromUriPattern(std::shared_ptr<datalace::MultiImageView> frames, const std::string& pattern,
                                    const GeneralOptions& options);
    static void writeFromUriPattern(std::shared_ptr<datalace::ImageView> image, const std::string& pattern,
                                    const GeneralOptions& options);
};

} // namespace formlace
