#include <datalace/Exception.h>
#include <datalace/RandomAccessFactory.h>
#include <datalace/StreamAccessFactory.h>
#include <datalace/storage/MemoryRandomAccessImpl.h>
#include <datalace/storage/MemoryStreamAccessImpl.h>
#include <datalace/storage/OffsetRandomAccess.h>
#include <datalace/storage/RandomAccessBridge.h>
#include <datalace/storage/StdStreamAccess.h>
#include <datalace/storage/StreamAccessBridge.h>
#include <datalace/storage/StreamAccessStreambuf.h>
#include <datalace/storage/UserMemoryRandomAccess.h>

#include "ErrorMessage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <limits>
#include <numeric>
#include <sstream>
#include <thread>
#include <vector>

using namespace datalace;

namespace
{

constexpr size_t kMaxSize = std::numeric_limits<size_t>::max();

std::vector<uint8_t> iota(size_t count, uint8_t first = 0)
{
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// A memory random access holding `bytes`.
std::shared_ptr<RandomAccess> memoryHolding(const std::vector<uint8_t>& bytes)
{
    auto access = RandomAccessFactory::allocate(bytes.size());
    if (!bytes.empty())
        access->write(0, bytes.size(), bytes.data());
    return access;
}

// A memory stream whose logical length is the content.
std::shared_ptr<StreamAccess> memoryStreamHolding(const std::vector<uint8_t>& bytes)
{
    return std::make_shared<MemoryStreamAccessImpl>(memoryHolding(bytes), bytes.size());
}

// A stream that reports only the given capabilities.
class CapabilityStream : public StreamAccess
{
public:
    explicit CapabilityStream(StreamAccessCapabilitySet caps, bool atEnd = false)
        : m_caps(caps)
        , m_atEnd(atEnd)
    {
    }
    std::shared_ptr<DataStorage> storage() const override { return {}; }
    const std::string& resourceId() const override { return m_id; }
    StreamAccessCapabilitySet capabilities() const override { return m_caps; }
    bool eof() const override { return m_atEnd; }
    bool fail() const override { throw Error("fail must not be asked"); }
    size_t tell() override { return 0; }

private:
    StreamAccessCapabilitySet m_caps;
    bool m_atEnd;
    std::string m_id;
};

class CapabilityRandomAccess : public RandomAccess
{
public:
    explicit CapabilityRandomAccess(RandomAccessCapabilitySet caps)
        : m_caps(caps)
    {
    }
    std::shared_ptr<DataStorage> storage() const override { return {}; }
    const std::string& resourceId() const override { return m_id; }
    RandomAccessCapabilitySet capabilities() const override { return m_caps; }
    size_t size() const override { return 4; }

private:
    RandomAccessCapabilitySet m_caps;
    std::string m_id;
};

} // namespace

// ---- Flag sets and the access interfaces ----------------------------------------------------

TEST(FlagSet, SetOperationsKeepUnnamedBits)
{
    using Set = StreamAccessCapabilitySet;
    EXPECT_TRUE(Set().has(Set()));
    EXPECT_TRUE(Set(StreamAccessCapability::READ).has(Set()));
    EXPECT_FALSE(Set(StreamAccessCapability::READ).has(StreamAccessCapability::READ_WRITE));
    EXPECT_TRUE(Set(StreamAccessCapability::READ_SEEK).has(StreamAccessCapability::SEEK));

    const Set odd(0x1000 | 2);
    EXPECT_EQ(odd.value(), 0x1002u);
    EXPECT_TRUE(odd.has(StreamAccessCapability::WRITE));

    Set set(StreamAccessCapability::READ);
    set.add(StreamAccessCapability::WRITE_SEEK);
    EXPECT_EQ(set.value(), 7u);
    set.remove(StreamAccessCapability::WRITE);
    EXPECT_EQ(set, Set(StreamAccessCapability::READ_SEEK));
    EXPECT_NE(set, Set(StreamAccessCapability::READ));

    const Set a(StreamAccessCapability::READ_WRITE);
    const Set b(StreamAccessCapability::WRITE_SEEK);
    EXPECT_EQ((a | b).value(), 7u);
    EXPECT_EQ((a & b).value(), 2u);
    EXPECT_EQ((a ^ b).value(), 5u);
    EXPECT_EQ(a.value(), 3u) << "binary operators leave the operands alone";
    Set c = a;
    (c |= b) &= Set(StreamAccessCapability::READ_SEEK);
    EXPECT_EQ(c.value(), 5u);
    c ^= Set(StreamAccessCapability::READ);
    EXPECT_EQ(c.value(), 4u);
}

TEST(AccessInterfaces, CapabilityTextAndDefaults)
{
    struct Case
    {
        uint64_t caps;
        const char* text;
    };
    const Case cases[] = {{0, "(): pos=0"},
                          {6, "(WRITE|SEEK): pos=0"},
                          {5 | 0x100, "(READ|SEEK): pos=0"}};
    for (const Case& c : cases)
        EXPECT_EQ(CapabilityStream{StreamAccessCapabilitySet(c.caps)}.toString(), c.text);
    // The text propagates what tell() throws.
    EXPECT_EQ(errorMessage([] {
                  struct NoTell : CapabilityStream
                  {
                      NoTell() : CapabilityStream(StreamAccessCapabilitySet()) {}
                      size_t tell() override { return StreamAccess::tell(); }
                  };
                  (void)NoTell().toString();
              }),
              "tell");
    auto memory = StreamAccessFactory::allocate(0);
    memory->write(10, iota(10).data());
    memory->seek(5, SeekOrigin::BEGIN);
    EXPECT_EQ(memory->toString(), "(READ|WRITE|SEEK|MEMORY_ACCESS): pos=5, size=10");
    auto input = StreamAccessFactory::fromStdStream(std::make_shared<std::istringstream>("abc"));
    EXPECT_EQ(input->toString(), "(READ|SEEK): pos=0");
    EXPECT_EQ(RandomAccessFactory::allocate(7)->toString(), "(READ|WRITE|RESIZE|MEMORY_ACCESS): size=7");

    const CapabilityStream bare{StreamAccessCapabilitySet()};
    EXPECT_EQ(errorMessage([&] { bare.StreamAccess::eof(); }), "eof");
    CapabilityStream ended{StreamAccessCapabilitySet(), true};
    EXPECT_FALSE(ended.good()) << "fail() is not asked at the end";
    for (const auto& [name, call] : std::vector<std::pair<std::string, std::function<void()>>>{
             {"read", [&] { ended.read(1, nullptr); }},
             {"peek", [&] { ended.peek(); }},
             {"write", [&] { ended.write(1, nullptr); }},
             {"flush", [&] { ended.flush(); }},
             {"seek", [&] { ended.seek(0, SeekOrigin::BEGIN); }},
             {"buffer", [&] { ended.buffer(); }},
             {"bufferReadOnly", [&] { ended.bufferReadOnly(); }},
             {"bufferSize", [&] { ended.bufferSize(); }}})
        EXPECT_EQ(errorMessage(call), name);

    CapabilityRandomAccess random{RandomAccessCapabilitySet()};
    EXPECT_EQ(random.toString(), "(): size=4");
    EXPECT_EQ(errorMessage([&] { random.resize(1); }), "resize");
    EXPECT_EQ(errorMessage([&] { random.RandomAccess::size(); }), "size");
    EXPECT_EQ(errorMessage([&] { random.write(0, 1, nullptr); }), "write");
}

// ---- Memory-backed accesses -----------------------------------------------------------------

TEST(MemoryRandomAccess, ReadsAndWritesStopAtTheEnd)
{
    MemoryRandomAccessImpl empty(0);
    uint8_t byte = 1;
    EXPECT_EQ(errorMessage([&] { empty.read(0, 0, &byte); }), "read not possible at given offset");
    EXPECT_EQ(empty.write(5, 0, &byte), 0u);
    EXPECT_EQ(errorMessage([&] { empty.write(0, 1, &byte); }), "write not possible at given offset");

    MemoryRandomAccessImpl access(10);
    EXPECT_EQ(access.capabilities().value(), 15u);
    const auto source = iota(5, 100);
    EXPECT_EQ(access.write(8, 5, source.data()), 2u);
    std::vector<uint8_t> out(5, 0xEE);
    EXPECT_EQ(access.read(8, 5, out.data()), 2u);
    EXPECT_EQ(out, (std::vector<uint8_t>{100, 101, 0xEE, 0xEE, 0xEE})) << "nothing written past the count";
    EXPECT_EQ(static_cast<const uint8_t*>(access.bufferReadOnly())[7], 0);

    access.write(0, 10, iota(10, 1).data());
    access.resize(4);
    access.resize(10);
    std::vector<uint8_t> all(10);
    access.read(0, 10, all.data());
    EXPECT_EQ(all, (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(access.bufferSize(), 10u);
}

TEST(UserMemoryRandomAccess, ServesWholeRequestsInsideTheCallersBlock)
{
    uint8_t block[16] = {};
    EXPECT_EQ(UserMemoryRandomAccess(0, nullptr).size(), 0u);
    EXPECT_EQ(errorMessage([&] { UserMemoryRandomAccess(0, block); }),
              "Empty size specified whereas buffer is not null.");
    EXPECT_EQ(errorMessage([] { UserMemoryRandomAccess(16, nullptr); }), "Null buffer specified.");

    UserMemoryRandomAccess access(16, block);
    EXPECT_EQ(access.capabilities().value(), 11u);
    const auto bytes = iota(4, 9);
    EXPECT_EQ(access.write(12, 4, bytes.data()), 4u);
    EXPECT_EQ(block[12], 9);
    uint8_t out[4] = {};
    EXPECT_EQ(access.read(12, 4, out), 4u);
    EXPECT_EQ(out[3], 12);
    EXPECT_EQ(access.buffer(), block);
    EXPECT_EQ(errorMessage([&] { access.resize(1); }), "resize");
    // Past the end, or wrapping around, nothing outside the block is touched.
    EXPECT_EQ(errorMessage([&] { access.read(13, 4, out); }), "read not possible at given offset");
    EXPECT_EQ(errorMessage([&] { access.write(1, kMaxSize, bytes.data()); }), "write not possible at given offset");
}

TEST(MemoryStreamAccess, LogicalLengthApartFromStorage)
{
    auto stream = StreamAccessFactory::allocate(100);
    EXPECT_TRUE(stream->eof());
    EXPECT_EQ(errorMessage([&] { stream->peek(); }), "impossible to peek when at EOF");
    EXPECT_EQ(stream->bufferSize(), 0u);
    std::vector<uint8_t> out(10, 0xEE);
    EXPECT_EQ(stream->read(10, out.data()), 10u);
    EXPECT_EQ(out, std::vector<uint8_t>(10, 0));
    EXPECT_EQ(stream->tell(), 10u);
    EXPECT_FALSE(stream->eof());
}

TEST(MemoryStreamAccess, WritesGrowTheStorageToThePosition)
{
    auto storage = RandomAccessFactory::allocate(0);
    MemoryStreamAccessImpl stream(storage, 0);
    stream.seek(5, SeekOrigin::BEGIN);
    const uint8_t bytes[3] = {7, 8, 9};
    EXPECT_EQ(stream.write(3, bytes), 3u);
    EXPECT_EQ(storage->size(), 8u);
    EXPECT_EQ(stream.tell(), 8u);
    EXPECT_EQ(stream.bufferSize(), 8u);
    const auto* data = static_cast<const uint8_t*>(stream.bufferReadOnly());
    EXPECT_EQ(std::vector<uint8_t>(data, data + 8), (std::vector<uint8_t>{0, 0, 0, 0, 0, 7, 8, 9}));

    stream.seek(12, SeekOrigin::BEGIN);
    EXPECT_EQ(stream.write(0, bytes), 0u);
    EXPECT_EQ(storage->size(), 12u);
    EXPECT_EQ(stream.bufferSize(), 12u);

    // Reading to the storage's end returns 0 there; beyond it is an error.
    stream.seek(20, SeekOrigin::BEGIN);
    uint8_t byte = 0;
    EXPECT_EQ(errorMessage([&] { stream.read(1, &byte); }), "Cannot read data out of bounds");
    EXPECT_EQ(stream.tell(), 20u);
    stream.seek(12, SeekOrigin::BEGIN);
    EXPECT_EQ(stream.read(1, &byte), 0u);
}

TEST(MemoryStreamAccess, SeekOrigins)
{
    const std::string before = "An attempt was made to move the position before the beginning of the stream.";
    struct Case
    {
        size_t start;
        int64_t offset;
        SeekOrigin origin;
        const char* error; // nullptr: lands at `expected`
        size_t expected;
    };
    const Case cases[] = {
        {0, -1, SeekOrigin::BEGIN, before.c_str(), 0},
        {2, -3, SeekOrigin::CURRENT, before.c_str(), 0},
        {2, -2, SeekOrigin::CURRENT, nullptr, 0},
        {1, -4, SeekOrigin::END, nullptr, 0},
        {1, -5, SeekOrigin::END, before.c_str(), 0},
        {1, 6, SeekOrigin::END, nullptr, 10},
        {1, std::numeric_limits<int64_t>::min(), SeekOrigin::CURRENT, before.c_str(), 0},
        {1, 0, static_cast<SeekOrigin>(0), "Unsupported origin", 0},
    };
    for (const Case& c : cases)
    {
        auto stream = memoryStreamHolding(iota(4));
        stream->seek(static_cast<int64_t>(c.start), SeekOrigin::BEGIN);
        const std::string error = errorMessage([&] { stream->seek(c.offset, c.origin); });
        if (c.error != nullptr)
        {
            EXPECT_EQ(error, c.error) << c.offset;
            EXPECT_EQ(stream->tell(), c.start) << "a refused seek keeps the position";
        }
        else
        {
            EXPECT_EQ(error, "no error");
            EXPECT_EQ(stream->tell(), c.expected) << c.offset;
        }
    }
}

TEST(MemoryStreamAccess, ConcurrentReadersEachTakeTheirOwnBytes)
{
    constexpr size_t kBytes = 1 << 16;
    auto stream = memoryStreamHolding(std::vector<uint8_t>(kBytes, 1));
    auto reader = [&] {
        size_t total = 0;
        uint8_t chunk[64];
        for (size_t n; (n = stream->read(sizeof(chunk), chunk)) != 0;)
            total += n;
        return total;
    };
    std::vector<std::future<size_t>> readers;
    for (int i = 0; i < 4; ++i)
        readers.push_back(std::async(std::launch::async, reader));
    size_t total = 0;
    for (auto& r : readers)
    {
        ASSERT_EQ(r.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "reader hangs";
        total += r.get();
    }
    EXPECT_EQ(total, kBytes) << "every byte read exactly once";
}

// ---- Standard-stream accesses and adapters --------------------------------------------------

TEST(StdStreamAccess, InputReportsShortReadsAndEnd)
{
    auto text = std::make_shared<std::istringstream>("abc");
    InputStdStreamAccess access(text);
    EXPECT_EQ(access.resourceId(), "UNKNOWN");
    EXPECT_EQ(access.capabilities().value(), 5u);
    char out[5] = {};
    EXPECT_EQ(access.read(5, out), 3u);
    EXPECT_TRUE(access.eof());
    EXPECT_TRUE(access.fail());
    EXPECT_FALSE(access.good());
    EXPECT_EQ(access.tell(), kMaxSize);
    access.seek(0, SeekOrigin::BEGIN);
    EXPECT_EQ(access.peek(), 'a');

    InputStdStreamAccess exact(std::make_shared<std::istringstream>("abc"));
    EXPECT_EQ(exact.read(3, out), 3u);
    EXPECT_FALSE(exact.fail());
    EXPECT_TRUE(exact.eof()) << "the end is seen by peeking";
    EXPECT_EQ(errorMessage([&] { exact.peek(); }), "impossible to peek when at EOF");

    exact.seek(0, SeekOrigin::END);
    EXPECT_EQ(exact.tell(), 3u);
    EXPECT_EQ(errorMessage([&] { exact.seek(0, static_cast<SeekOrigin>(0)); }), "Invalid seeking origin");
    EXPECT_EQ(errorMessage([&] { exact.seek(-10, SeekOrigin::BEGIN); }), "Seeking at invalid position");
    EXPECT_EQ(errorMessage([&] { exact.write(1, out); }), "write");
}

TEST(StdStreamAccess, OutputAndInputOutput)
{
    auto text = std::make_shared<std::ostringstream>();
    OutputStdStreamAccess output(text);
    EXPECT_EQ(output.resourceId(), "");
    EXPECT_EQ(output.write(3, "xyz"), 3u);
    EXPECT_EQ(output.tell(), 3u);
    EXPECT_EQ(text->str(), "xyz");
    text->setstate(std::ios::badbit);
    EXPECT_EQ(output.write(1, "!"), 1u) << "the write count does not look at the stream";
    EXPECT_TRUE(output.fail());
    EXPECT_FALSE(output.eof());
    EXPECT_TRUE(output.good());

    auto both = std::make_shared<std::stringstream>("abcdef");
    IoStdStreamAccess io(both);
    EXPECT_EQ(io.capabilities().value(), 7u);
    EXPECT_EQ(io.write(3, "XYZ"), 3u);
    char out[3] = {};
    EXPECT_EQ(io.read(3, out), 3u);
    EXPECT_EQ(std::string(out, 3), "def") << "the read starts where the write ended";
    io.seek(1, SeekOrigin::BEGIN);
    EXPECT_EQ(io.peek(), 'Y');
}

TEST(StdStreamAccess, InvalidStreamsAreRefused)
{
    auto failed = std::make_shared<std::stringstream>();
    failed->setstate(std::ios::failbit);
    EXPECT_EQ(errorMessage([&] { InputStdStreamAccess a(failed); }), "Invalid stream");
    EXPECT_EQ(errorMessage([&] { OutputStdStreamAccess a(failed); }), "output stream has an invalid state");
    EXPECT_EQ(errorMessage([&] { IoStdStreamAccess a(failed); }), "I/O stream has an invalid state");
    EXPECT_EQ(errorMessage([] { StreamAccessFactory::fromStdStream(std::shared_ptr<std::istream>()); }),
              "Invalid stream");
}

TEST(StreamAccessStreambuf, StandardStreamsOverAnAccess)
{
    ReadStreamAccessStreambuf bytes(memoryStreamHolding({0xFF, 0x01}));
    EXPECT_EQ(bytes.get(), 255);
    EXPECT_EQ(bytes.get(), 1);
    EXPECT_EQ(bytes.get(), std::char_traits<char>::eof());

    auto access = memoryStreamHolding(iota(10));
    access->seek(4, SeekOrigin::BEGIN);
    ReadStreamAccessStreambuf in(access);
    EXPECT_EQ(in.rdbuf()->in_avail(), 6);
    EXPECT_EQ(access->tell(), 4u);
    in.seekg(-2, std::ios::end);
    EXPECT_EQ(access->tell(), 8u);
    char two[4] = {};
    in.read(two, 4);
    EXPECT_EQ(in.gcount(), 2);
    EXPECT_EQ(two[1], 9);

    auto target = StreamAccessFactory::allocate(0);
    {
        WriteStreamAccessWrapper out(target);
        out << "n=" << 42;
    }
    EXPECT_EQ(std::string(static_cast<const char*>(target->bufferReadOnly()), target->bufferSize()), "n=42");

    EXPECT_EQ(errorMessage([] {
                  ReadWriteStreamAccessWrapper s(std::make_shared<CapabilityStream>(StreamAccessCapability::READ_WRITE));
              }),
              "A standard stream needs a seekable stream access");
}

// ---- Bridges and windows --------------------------------------------------------------------

TEST(RandomAccessBridge, RandomAccessOverAStream)
{
    RandomAccessBridge bridge(memoryStreamHolding(iota(10)));
    EXPECT_EQ(bridge.capabilities().value(), 3u);
    EXPECT_EQ(bridge.size(), 10u);
    uint8_t out[5] = {};
    EXPECT_EQ(bridge.read(8, 5, out), 2u);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(errorMessage([&] { bridge.read(10, 1, out); }), "read not possible at given offset");
    EXPECT_EQ(errorMessage([&] { bridge.write(10, 1, out); }), "write not possible at given offset");
    EXPECT_EQ(errorMessage([&] { bridge.resize(3); }), "resize");

    RandomAccessBridge empty(StreamAccessFactory::allocate(0));
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(errorMessage([&] { empty.read(0, 1, out); }), "read not possible at given offset");

    RandomAccessBridge input(StreamAccessFactory::fromStdStream(std::make_shared<std::istringstream>("abc")));
    EXPECT_EQ(input.capabilities(), RandomAccessCapabilitySet(RandomAccessCapability::READ));
}

TEST(StreamAccessBridge, StreamOverARandomAccess)
{
    auto memory = memoryHolding(iota(10));
    StreamAccessBridge stream(memory);
    EXPECT_EQ(stream.capabilities().value(), 7u);
    uint8_t out[4];
    std::vector<size_t> counts;
    for (int i = 0; i < 4; ++i)
        counts.push_back(stream.read(4, out));
    EXPECT_EQ(counts, (std::vector<size_t>{4, 4, 2, 0}));
    EXPECT_TRUE(stream.eof());
    stream.seek(-3, SeekOrigin::END);
    EXPECT_EQ(stream.tell(), 7u);
    EXPECT_EQ(stream.peek(), 7);
    EXPECT_EQ(errorMessage([&] { stream.seek(0, static_cast<SeekOrigin>(0)); }), "Unsupported origin");
    stream.seek(10, SeekOrigin::BEGIN);
    EXPECT_EQ(errorMessage([&] { stream.write(1, out); }), "write not possible at given offset");
    EXPECT_EQ(stream.tell(), 10u);

    // The wrapped access grows: reads go on, the frozen length still marks the end.
    memory->resize(12);
    EXPECT_EQ(stream.read(4, out), 2u);
    EXPECT_FALSE(stream.eof());
    EXPECT_FALSE(stream.good());
}

TEST(OffsetRandomAccess, WindowOverASource)
{
    OffsetRandomAccess window(memoryHolding(iota(100)), 10, 20);
    EXPECT_EQ(window.size(), 20u);
    EXPECT_EQ(window.capabilities().value(), 1u);
    uint8_t out[6] = {};
    EXPECT_EQ(window.read(15, 5, out), 5u);
    EXPECT_EQ(out[0], 25);
    EXPECT_EQ(out[4], 29);
    EXPECT_EQ(errorMessage([&] { window.read(15, 6, out); }),
              "offset (15) plus size (6) is greater than random access size (20)");
    EXPECT_EQ(errorMessage([&] { window.read(1, kMaxSize, out); }),
              "offset (1) plus size (18446744073709551615) is greater than random access size (20)");
    EXPECT_EQ(errorMessage([&] { window.write(0, 1, out); }), "write");
}
