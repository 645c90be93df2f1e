#include <datalace/storage/MappedFileAccess.h>

#include <datalace/Exception.h>
#include <datalace/storage/FileSystemStorage.h>
#include <datalace/storage/ResourceUri.h>

#include <algorithm>
#include <cstring>
#include <exception>

namespace datalace
{

namespace
{

std::string mappedPath(const std::shared_ptr<DataStorage>& storage, const std::string& resourceId)
{
    if (auto folder = std::dynamic_pointer_cast<FileSystemStorage>(storage))
        return folder->filePath(resourceId).native();
    return resourceUri(storage, resourceId).path();
}

} // namespace

MappedFileAccess::MappedFileAccess(const std::string& filePath, size_t fileSize)
{
    init(filePath, fileSize);
}

MappedFileAccess::MappedFileAccess(std::shared_ptr<DataStorage> storage, const std::string& resourceId,
                                   size_t fileSize)
    : m_storage(std::move(storage))
    , m_resourceId(resourceId)
{
    init(mappedPath(m_storage, m_resourceId), fileSize);
}

MappedFileAccess::~MappedFileAccess()
{
    if (m_file.is_open())
        m_file.close();
}

void MappedFileAccess::init(const std::string& filePath, size_t fileSize)
{
    boost::iostreams::mapped_file_params params(filePath);
    params.flags = boost::iostreams::mapped_file::readwrite;
    params.offset = 0;
    params.length = static_cast<size_t>(-1);
    params.new_file_size = static_cast<boost::iostreams::stream_offset>(fileSize);
    try
    {
        m_file.open(params);
    }
    catch (const std::exception& e)
    {
        throw Error(e.what());
    }
    if (!m_file.is_open())
        throw Error("Impossible to open the memory-mapped file.");
}

RandomAccessCapabilitySet MappedFileAccess::capabilities() const
{
    return RandomAccessCapability::READ_WRITE;
}

size_t MappedFileAccess::size() const
{
    return m_file.size();
}

size_t MappedFileAccess::read(size_t offset, size_t size, void* dst)
{
    if (offset >= m_file.size())
        throw Error("Out of bounds offset");
    const size_t count = std::min(size, m_file.size() - offset);
    std::memcpy(dst, m_file.const_data() + offset, count);
    return count;
}

size_t MappedFileAccess::write(size_t offset, size_t size, const void* src)
{
    if (offset >= m_file.size())
        throw Error("Out of bounds offset");
    const size_t count = std::min(size, m_file.size() - offset);
    std::memcpy(m_file.data() + offset, src, count);
    return count;
}

} // namespace datalace
