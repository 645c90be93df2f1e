#pragma once

#include <datalace/DataAccess.h>

#include <boost/filesystem/path.hpp>

#include <fstream>
#include <memory>
#include <string>

namespace datalace
{

// The files of one local folder: streams over file streams, random access by mapping.
// Opens only while owned by a shared pointer.
class FileSystemStorage : public DataStorage, public std::enable_shared_from_this<FileSystemStorage>
{
public:
    // Relative folders are resolved against the current directory, "" is that directory.
    // Throws Error "Invalid folder: <absolute folder>" unless it is an existing directory.
    explicit FileSystemStorage(const std::string& folder);
    virtual ~FileSystemStorage() = default;

    // READ_ONLY, WRITE_ONLY (creates or truncates) or READ_WRITE (keeps or creates).
    std::shared_ptr<StreamAccess> openStreamAccess(const std::string& resourceId,
                                                   AccessCapabilities capabilities) override;
    // READ_WRITE only: the existing file mapped.
    std::shared_ptr<RandomAccess> openRandomAccess(const std::string& resourceId,
                                                   AccessCapabilities capabilities) override;
    // "file:<absolute folder>".
    const std::string& source() const override { return m_source; }
    // The folder's file of a (UTF-8) resource name. POSIX names are bytes and stand as they
    // are: a conversion would drop a byte that is not UTF-8 and name another file.
    boost::filesystem::path filePath(const std::string& resourceId) const;

    static std::shared_ptr<std::fstream> createFileStream(const boost::filesystem::path& filePath,
                                                          std::ios_base::openmode mode);

private:
    boost::filesystem::path m_folder;
    std::string m_source;
};

} // namespace datalace
