#pragma once

#include <datalace/RandomAccess.h>
#include <datalace/StreamAccess.h>

#include <memory>
#include <mutex>

namespace datalace
{

// A seekable stream seen as a random access: each transfer is a seek then a stream call,
// under one lock so that no other call on the bridge comes between them.
class RandomAccessBridge : public RandomAccess
{
public:
    // Throws InvalidArgument for an empty or unseekable stream.
    explicit RandomAccessBridge(std::shared_ptr<StreamAccess> stream);

    std::shared_ptr<DataStorage> storage() const override { return m_stream->storage(); }
    const std::string& resourceId() const override { return m_stream->resourceId(); }
    RandomAccessCapabilitySet capabilities() const override { return m_capabilities; }
    // The stream's end position; the largest value when the length cannot be told.
    size_t size() const override;
    size_t read(size_t offset, size_t size, void* dst) override;
    // Cannot start at the end: appending through the bridge is refused.
    size_t write(size_t offset, size_t size, const void* src) override;

private:
    std::shared_ptr<StreamAccess> m_stream;
    mutable std::recursive_mutex m_mutex;
    RandomAccessCapabilitySet m_capabilities;
};

} // namespace datalace
