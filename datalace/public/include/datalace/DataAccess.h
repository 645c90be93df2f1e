#pragma once

#include <memory>
#include <string>

namespace datalace
{

class DataStorage;
class StreamAccess;
class RandomAccess;

// Ties an access to the storage and resource it came from.
class DataAccess
{
public:
    virtual ~DataAccess();

    // The storage holding the data; empty for memory, user buffers and what wraps them.
    virtual std::shared_ptr<DataStorage> storage() const = 0;
    // The identifier of the data inside that storage.
    virtual const std::string& resourceId() const = 0;
};

// What a caller wants to do with a resource; compared for equality, not combined.
enum class AccessCapabilities : int
{
    READ_ONLY = 1,
    WRITE_ONLY = 2,
    READ_WRITE = 3,
};

// A place holding resources by identifier and opening them as accesses. Always created by
// std::make_shared of its concrete class; never deleted through this interface.
class DataStorage
{
public:
    // Throws Error "Unsupported capabilities" for what the storage does not open.
    virtual std::shared_ptr<StreamAccess> openStreamAccess(const std::string& resourceId,
                                                           AccessCapabilities capabilities) = 0;
    virtual std::shared_ptr<RandomAccess> openRandomAccess(const std::string& resourceId,
                                                           AccessCapabilities capabilities) = 0;
    // Where the resources are: "file:<folder>" or the server location.
    virtual const std::string& source() const = 0;

protected:
    ~DataStorage() = default;
};

} // namespace datalace
