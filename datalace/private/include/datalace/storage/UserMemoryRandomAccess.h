#pragma once

#include <datalace/RandomAccess.h>

#include <boost/thread/shared_mutex.hpp>

#include <cstdint>

namespace datalace
{

// Random access over a caller's block of fixed size, neither owned nor copied. A transfer is
// served whole or refused with Error.
class UserMemoryRandomAccess : public RandomAccess
{
public:
    // Size 0 needs a null buffer and a non-zero size a non-null one (InvalidArgument).
    UserMemoryRandomAccess(size_t size, void* buffer);
    UserMemoryRandomAccess(const UserMemoryRandomAccess&) = delete;
    UserMemoryRandomAccess& operator=(const UserMemoryRandomAccess&) = delete;

    std::shared_ptr<DataStorage> storage() const override { return {}; }
    const std::string& resourceId() const override { return s_resourceId; }

    RandomAccessCapabilitySet capabilities() const override;
    size_t size() const override;
    size_t read(size_t offset, size_t size, void* dst) override;
    size_t write(size_t offset, size_t size, const void* src) override;
    void* buffer() override;
    const void* bufferReadOnly() const override;
    size_t bufferSize() override;

private:
    size_t m_size;
    uint8_t* m_buffer;
    mutable boost::shared_mutex m_mutex;
    static const std::string s_resourceId;
};

} // namespace datalace
