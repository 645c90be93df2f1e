#pragma once

#include <datalace/RandomAccess.h>

#include <boost/iostreams/device/mapped_file.hpp>

#include <memory>
#include <string>

namespace datalace
{

// A whole file mapped read-write and shared with the file for the life of the access. The
// file never grows: bytes past its end are dropped, which shows in the returned count.
class MappedFileAccess : public RandomAccess
{
public:
    // `fileSize` 0 maps an existing file as it is; otherwise the file is created if missing
    // and cut or extended to `fileSize` bytes, losing its content. Throws Error on failure.
    MappedFileAccess(const std::string& filePath, size_t fileSize);
    // The resource of `storage`: for a folder, its file of that name as it stands (no URI
    // syntax: '#', '?' and '%' are characters of the name); otherwise the path of the URI
    // "<storage source>/<resourceId>".
    MappedFileAccess(std::shared_ptr<DataStorage> storage, const std::string& resourceId, size_t fileSize);
    MappedFileAccess(const MappedFileAccess&) = delete;
    MappedFileAccess& operator=(const MappedFileAccess&) = delete;
    ~MappedFileAccess() override;

    std::shared_ptr<DataStorage> storage() const override { return m_storage; }
    const std::string& resourceId() const override { return m_resourceId; }
    RandomAccessCapabilitySet capabilities() const override;
    size_t size() const override;
    // An offset at or past the end throws Error "Out of bounds offset".
    size_t read(size_t offset, size_t size, void* dst) override;
    size_t write(size_t offset, size_t size, const void* src) override;

private:
    void init(const std::string& filePath, size_t fileSize);

    std::shared_ptr<DataStorage> m_storage;
    const std::string m_resourceId;
    boost::iostreams::mapped_file m_file;
};

} // namespace datalace
