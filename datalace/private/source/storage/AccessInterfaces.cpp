#include <datalace/Exception.h>
#include <datalace/FlagText.h>
#include <datalace/RandomAccess.h>
#include <datalace/StreamAccess.h>

#include <fmt/format.h>

namespace datalace
{

namespace
{

std::string capabilityToString(StreamAccessCapabilitySet set)
{
    return flagText(set.value(), {{1, "READ"}, {2, "WRITE"}, {4, "SEEK"}, {8, "MEMORY_ACCESS"}});
}

std::string capabilityToString(RandomAccessCapabilitySet set)
{
    return flagText(set.value(), {{1, "READ"}, {2, "WRITE"}, {4, "RESIZE"}, {8, "MEMORY_ACCESS"}});
}

} // namespace

DataAccess::~DataAccess() = default;

bool StreamAccess::good() const
{
    if (eof())
        return false;
    return !fail();
}

bool StreamAccess::eof() const { throw NotImplemented("eof"); }
bool StreamAccess::fail() const { throw NotImplemented("fail"); }
size_t StreamAccess::read(size_t, void*) { throw NotImplemented("read"); }
uint8_t StreamAccess::peek() { throw NotImplemented("peek"); }
size_t StreamAccess::write(size_t, const void*) { throw NotImplemented("write"); }
void StreamAccess::flush() { throw NotImplemented("flush"); }
size_t StreamAccess::tell() { throw NotImplemented("tell"); }
void StreamAccess::seek(int64_t, SeekOrigin) { throw NotImplemented("seek"); }
void* StreamAccess::buffer() { throw NotImplemented("buffer"); }
const void* StreamAccess::bufferReadOnly() const { throw NotImplemented("bufferReadOnly"); }
size_t StreamAccess::bufferSize() { throw NotImplemented("bufferSize"); }
void StreamAccess::close() {}

std::string StreamAccess::toString() const
{
    // tell() and bufferSize() may lock; the text does not change the access.
    auto& self = const_cast<StreamAccess&>(*this);
    const StreamAccessCapabilitySet caps = capabilities();
    const std::string text = capabilityToString(caps);
    if (caps.has(StreamAccessCapability::MEMORY_ACCESS))
        return fmt::format("({0}): pos={1}, size={2}", text, self.tell(), self.bufferSize());
    return fmt::format("({0}): pos={1}", text, self.tell());
}

size_t RandomAccess::size() const { throw NotImplemented("size"); }
size_t RandomAccess::read(size_t, size_t, void*) { throw NotImplemented("read"); }
size_t RandomAccess::write(size_t, size_t, const void*) { throw NotImplemented("write"); }
void RandomAccess::resize(size_t) { throw NotImplemented("resize"); }
void* RandomAccess::buffer() { throw NotImplemented("buffer"); }
const void* RandomAccess::bufferReadOnly() const { throw NotImplemented("bufferReadOnly"); }
size_t RandomAccess::bufferSize() { throw NotImplemented("bufferSize"); }

std::string RandomAccess::toString() const
{
    return fmt::format("({0}): size={1}", capabilityToString(capabilities()), size());
}

} // namespace datalace
