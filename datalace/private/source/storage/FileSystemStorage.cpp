#include <datalace/storage/FileSystemStorage.h>

#include <datalace/Exception.h>
#include <datalace/storage/MappedFileAccess.h>
#include <datalace/storage/StdStreamAccess.h>

#include <boost/filesystem/operations.hpp>
#include <boost/locale/encoding_utf.hpp>

#include <fmt/format.h>

namespace datalace
{

namespace fs = boost::filesystem;

namespace
{

bool fileExists(const fs::path& path)
{
    boost::system::error_code error;
    const fs::file_status status = fs::status(path, error);
    return status.type() != fs::file_not_found && status.type() != fs::status_error;
}

void requireExisting(const fs::path& path)
{
    if (!fileExists(path))
        throw Error("File does not exists: " + path.native());
}

} // namespace

FileSystemStorage::FileSystemStorage(const std::string& folder)
    : m_folder(fs::absolute(fs::path(folder), fs::current_path()))
    , m_source("file:" + m_folder.native())
{
    boost::system::error_code error;
    if (!fs::is_directory(fs::status(m_folder, error)))
        throw Error("Invalid folder: " + m_folder.native());
}

fs::path FileSystemStorage::filePath(const std::string& resourceId) const
{
#ifdef _WIN32
    return m_folder / boost::locale::conv::utf_to_utf<fs::path::value_type>(resourceId);
#else
    return m_folder / resourceId;
#endif
}

std::shared_ptr<std::fstream> FileSystemStorage::createFileStream(const fs::path& filePath,
                                                                  std::ios_base::openmode mode)
{
    auto stream = std::make_shared<std::fstream>();
    stream->open(filePath.native(), mode);
    if (stream->fail())
        throw Error(fmt::format("impossible to open file \"{0}\"", filePath.native()));
    return stream;
}

std::shared_ptr<StreamAccess> FileSystemStorage::openStreamAccess(const std::string& resourceId,
                                                                  AccessCapabilities capabilities)
{
    const fs::path filePath = this->filePath(resourceId);
    const auto binary = std::ios_base::binary;
    switch (capabilities)
    {
    case AccessCapabilities::READ_ONLY:
    {
        requireExisting(filePath);
        auto self = shared_from_this();
        return std::make_shared<InputStdStreamAccess>(createFileStream(filePath, binary | std::ios_base::in),
                                                      std::move(self), resourceId);
    }
    case AccessCapabilities::WRITE_ONLY:
    {
        auto self = shared_from_this();
        return std::make_shared<OutputStdStreamAccess>(createFileStream(filePath, binary | std::ios_base::out),
                                                       std::move(self), resourceId);
    }
    case AccessCapabilities::READ_WRITE:
    {
        auto self = shared_from_this();
        auto mode = binary | std::ios_base::in | std::ios_base::out;
        if (!fileExists(filePath))
            mode |= std::ios_base::trunc;
        return std::make_shared<IoStdStreamAccess>(createFileStream(filePath, mode), std::move(self), resourceId);
    }
    }
    throw Error("Unsupported capabilities");
}

std::shared_ptr<RandomAccess> FileSystemStorage::openRandomAccess(const std::string& resourceId,
                                                                  AccessCapabilities capabilities)
{
    requireExisting(filePath(resourceId));
    if (capabilities != AccessCapabilities::READ_WRITE)
        throw Error("Unsupported capabilities");
    auto self = shared_from_this();
    return std::make_shared<MappedFileAccess>(std::move(self), resourceId, 0);
}

} // namespace datalace
