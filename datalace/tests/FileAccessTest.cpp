#include <datalace/Exception.h>
#include <datalace/RandomAccessFactory.h>
#include <datalace/StreamAccessFactory.h>
#include <datalace/Uri.h>
#include <datalace/storage/FileSystemStorage.h>
#include <datalace/storage/HttpStorage.h>
#include <datalace/storage/MappedFileAccess.h>
#include <datalace/storage/MemoryStreamAccessImpl.h>
#include <datalace/storage/OffsetRandomAccess.h>
#include <datalace/storage/RandomAccessBridge.h>
#include <datalace/storage/StdStreamAccess.h>
#include <datalace/storage/StreamAccessBridge.h>
#include <datalace/storage/StreamAccessStreambuf.h>
#include <datalace/storage/UserMemoryRandomAccess.h>

#include "ErrorMessage.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <numeric>
#include <sstream>

using namespace datalace;
namespace fs = boost::filesystem;

namespace
{

std::vector<uint8_t> iota(size_t count, uint8_t first = 0)
{
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// Runs in `folder` as the current directory, then goes back.
class CurrentFolder
{
public:
    explicit CurrentFolder(const fs::path& folder)
        : m_previous(fs::current_path())
    {
        fs::current_path(folder);
    }
    ~CurrentFolder() { fs::current_path(m_previous); }

private:
    fs::path m_previous;
};

} // namespace

// ---- Mapped files ---------------------------------------------------------------------------

TEST(MappedFileAccess, ReadsAndWritesStopAtTheFilesEnd)
{
    TempFolder folder;
    const std::string path = folder.write("data.bin", iota(100));
    MappedFileAccess access(path, 0);
    EXPECT_EQ(access.size(), 100u);
    EXPECT_EQ(access.capabilities().value(), 3u);
    EXPECT_EQ(access.toString(), "(READ|WRITE): size=100");
    std::vector<uint8_t> out(20);
    EXPECT_EQ(access.read(90, 20, out.data()), 10u);
    EXPECT_EQ(out[9], 99);
    EXPECT_EQ(errorMessage([&] { access.read(100, 0, out.data()); }), "Out of bounds offset");
    EXPECT_EQ(errorMessage([&] { access.write(100, 1, out.data()); }), "Out of bounds offset");
    const uint8_t two[2] = {0xAA, 0xBB};
    EXPECT_EQ(access.write(99, 2, two), 1u);
    auto file = folder.read("data.bin");
    ASSERT_EQ(file.size(), 100u) << "the file never grows";
    EXPECT_EQ(file[99], 0xAA) << "another reader sees the write";
    EXPECT_EQ(file[98], 98);
    for (const char* name : {"resize", "buffer", "bufferSize"})
    {
        const std::string error = errorMessage([&] {
            if (std::string(name) == "resize")
                access.resize(1);
            else if (std::string(name) == "buffer")
                access.buffer();
            else
                access.bufferSize();
        });
        EXPECT_EQ(error, name);
    }
}

TEST(MappedFileAccess, CreatesCutsAndRefuses)
{
    TempFolder folder;
    {
        MappedFileAccess created(folder.file("new.bin"), 64);
        EXPECT_EQ(created.size(), 64u);
    }
    EXPECT_EQ(folder.read("new.bin"), std::vector<uint8_t>(64, 0));
    folder.write("long.bin", iota(200));
    MappedFileAccess(folder.file("long.bin"), 64);
    EXPECT_EQ(fs::file_size(folder.path() / "long.bin"), 64u);

    EXPECT_THROW(MappedFileAccess(folder.file("missing.bin"), 0), Error);
    folder.write("empty.bin", {});
    EXPECT_THROW(MappedFileAccess(folder.file("empty.bin"), 0), Error);
    if (geteuid() != 0)
    {
        const std::string readOnly = folder.write("ro.bin", iota(8));
        chmod(readOnly.c_str(), 0444);
        EXPECT_THROW(MappedFileAccess(readOnly, 0), Error);
    }

    auto storage = std::make_shared<FileSystemStorage>(folder.path().string());
    MappedFileAccess viaStorage(storage, "long.bin", 0);
    EXPECT_EQ(viaStorage.storage(), storage);
    EXPECT_EQ(viaStorage.resourceId(), "long.bin");
    EXPECT_THROW(MappedFileAccess(nullptr, "long.bin", 0), InvalidArgument);
}

// ---- URI ------------------------------------------------------------------------------------

TEST(Uri, FilePathsAndUris)
{
    const std::string cwd = fs::current_path().string();
    struct Case
    {
        std::string text;
        std::string scheme;
        std::string path;
    };
    const Case cases[] = {
        {"data/a.mrc", "file", cwd + "/data/a.mrc"},
        {"/tmp/a.mrc", "file", "/tmp/a.mrc"},
        {"C:/data/a.mrc", "file", "C:/data/a.mrc"},
        {"file:///C:/data/a.mrc", "file", "C:/data/a.mrc"},
        {"file:///data/a.mrc", "file", "/data/a.mrc"},
        {"HTTP://server/a", "http", "/a"},
        {"https://server/dir/my%20image.mrc", "https", "/dir/my image.mrc"},
    };
    for (const Case& c : cases)
    {
        const Uri uri(c.text);
        EXPECT_EQ(uri.scheme(), c.scheme) << c.text;
        EXPECT_EQ(uri.path(), c.path) << c.text;
    }
}

TEST(Uri, HttpParts)
{
    const Uri uri("http://user@server:8080/dir/f.mrc?v=1&w=2");
    EXPECT_EQ(uri.userInfo(), "user");
    EXPECT_EQ(uri.host(), "server");
    EXPECT_EQ(uri.port(), 8080);
    EXPECT_EQ(uri.authority(), "user@server:8080");
    EXPECT_EQ(uri.path(), "/dir/f.mrc");
    EXPECT_EQ(uri.query(), "v=1&w=2");
    EXPECT_EQ(uri.pathAndQuery(), "/dir/f.mrc?v=1&w=2");

    struct Case
    {
        const char* text;
        uint16_t port;
        const char* authority;
    };
    const Case cases[] = {{"http://server/f.mrc", 80, "server"},
                          {"https://server:443/f.mrc", 443, "server"},
                          {"https://server:8443/f.mrc", 8443, "server:8443"},
                          {"file:///data/f.mrc", 0, ""}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Uri(c.text).port(), c.port) << c.text;
        EXPECT_EQ(Uri(c.text).authority(), c.authority) << c.text;
    }

    const Uri spaced("/data/my image.mrc");
    EXPECT_EQ(spaced.path(), "/data/my image.mrc");
    EXPECT_EQ(spaced.pathAndQuery(), "/data/my%20image.mrc");
}

TEST(Uri, ErrorsAndValueSemantics)
{
    const std::string error = errorMessage([] { Uri("/data/a%zz.mrc"); });
    EXPECT_NE(error, "no error");
    EXPECT_NE(error.find("URI"), std::string::npos) << error;

    const std::string secret = errorMessage([] { Uri("http://alice:s3cret@server:80x/a"); });
    EXPECT_NE(secret, "no error");
    EXPECT_EQ(secret.find("s3cret"), std::string::npos) << secret;

    // A query is kept as written for requests; decoding a broken escape in it is an Error.
    for (const char* text : {"https://u@h/?q=%2", "http://server/f?v=%zz&w=1", "http://server/f?%"})
    {
        const Uri query(text);
        EXPECT_EQ(query.pathAndQuery(), std::string(text).substr(std::string(text).find('/', 8))) << text;
        EXPECT_NE(errorMessage([&] { query.query(); }), "no error") << text;
    }

    Uri a("http://a/x");
    Uri b("http://b/y");
    a = b;
    b = Uri("http://c/z");
    EXPECT_EQ(a.host(), "b");
    EXPECT_EQ(b.host(), "c");
    auto source = std::make_unique<Uri>("http://d/w");
    const Uri copy(*source);
    source.reset();
    EXPECT_EQ(copy.toString(), "http://d/w");
}

// ---- Storages -------------------------------------------------------------------------------

TEST(FileSystemStorage, OpensFilesAsStreamsAndMappings)
{
    TempFolder folder;
    const std::string root = folder.path().string();
    auto storage = std::make_shared<FileSystemStorage>(root);
    EXPECT_EQ(storage->source(), "file:" + root);

    EXPECT_EQ(errorMessage([&] { storage->openStreamAccess("missing.bin", AccessCapabilities::READ_ONLY); }),
              "File does not exists: " + root + "/missing.bin");
    auto writer = storage->openStreamAccess("out.bin", AccessCapabilities::WRITE_ONLY);
    EXPECT_TRUE(std::dynamic_pointer_cast<OutputStdStreamAccess>(writer));
    EXPECT_EQ(writer->resourceId(), "out.bin");
    EXPECT_EQ(writer->storage(), storage);
    writer->write(3, "abc");
    writer.reset();
    EXPECT_EQ(folder.read("out.bin"), (std::vector<uint8_t>{'a', 'b', 'c'}));

    auto both = storage->openStreamAccess("out.bin", AccessCapabilities::READ_WRITE);
    EXPECT_EQ(both->peek(), 'a') << "content kept";
    both.reset();
    storage->openStreamAccess("created.bin", AccessCapabilities::READ_WRITE).reset();
    EXPECT_TRUE(fs::exists(folder.path() / "created.bin"));
    EXPECT_EQ(errorMessage([&] { storage->openStreamAccess("sub/x.bin", AccessCapabilities::WRITE_ONLY); }),
              "impossible to open file \"" + root + "/sub/x.bin\"");

    EXPECT_EQ(errorMessage([&] { storage->openRandomAccess("out.bin", AccessCapabilities::READ_ONLY); }),
              "Unsupported capabilities");
    EXPECT_EQ(errorMessage([&] { storage->openRandomAccess("nope.bin", AccessCapabilities::READ_ONLY); }),
              "File does not exists: " + root + "/nope.bin");
    EXPECT_TRUE(std::dynamic_pointer_cast<MappedFileAccess>(
        storage->openRandomAccess("out.bin", AccessCapabilities::READ_WRITE)));
    for (int value : {0, 4})
    {
        const auto caps = static_cast<AccessCapabilities>(value);
        EXPECT_EQ(errorMessage([&] { storage->openStreamAccess("out.bin", caps); }), "Unsupported capabilities");
        EXPECT_EQ(errorMessage([&] { storage->openRandomAccess("out.bin", caps); }), "Unsupported capabilities");
    }
}

TEST(FileSystemStorage, FoldersAndOwnership)
{
    TempFolder folder;
    folder.write("plain.bin", iota(4));
    EXPECT_EQ(errorMessage([&] { FileSystemStorage s(folder.file("plain.bin")); }),
              "Invalid folder: " + folder.file("plain.bin"));
    {
        CurrentFolder inside(folder.path());
        EXPECT_EQ(FileSystemStorage("").source(), "file:" + fs::current_path().string());
        fs::create_directory("rel");
        const std::string source = FileSystemStorage("rel").source();
        EXPECT_EQ(source.rfind("file:/", 0), 0u) << source;
    }
    FileSystemStorage onStack(folder.path().string());
    EXPECT_THROW(onStack.openStreamAccess("plain.bin", AccessCapabilities::READ_ONLY), std::bad_weak_ptr);
}

TEST(HttpStorage, DirectionsFollowTheMethods)
{
    const Uri location("http://127.0.0.1:1/up");
    auto readOnly = HttpStorage::buildReadonly(location, "GET", HTTPHeaders());
    EXPECT_EQ(errorMessage([&] { readOnly->openStreamAccess("a", AccessCapabilities::WRITE_ONLY); }),
              "Unsupported capabilities");
    auto writeOnly = HttpStorage::buildWriteonly(location, "PUT", HTTPHeaders());
    EXPECT_EQ(errorMessage([&] { writeOnly->openRandomAccess("a", AccessCapabilities::READ_ONLY); }),
              "Unsupported capabilities");
    auto both = std::make_shared<HttpStorage>(location);
    EXPECT_EQ(both->source(), "http://127.0.0.1:1/up");
    for (int value : {0, 1, 3, 4})
        EXPECT_EQ(errorMessage([&] { both->openStreamAccess("a", static_cast<AccessCapabilities>(value)); }),
                  "Unsupported capabilities");
    for (int value : {0, 2, 3, 4})
        EXPECT_EQ(errorMessage([&] { both->openRandomAccess("a", static_cast<AccessCapabilities>(value)); }),
                  "Unsupported capabilities");
}

// ---- Factories over files, buffers and streams ----------------------------------------------

TEST(AccessFactories, FilesByPathAndUri)
{
    TempFolder folder;
    const std::string path = folder.write("img.bin", iota(32));

    auto read = StreamAccessFactory::openFileRead(path);
    EXPECT_TRUE(std::dynamic_pointer_cast<InputStdStreamAccess>(read));
    EXPECT_EQ(read->resourceId(), "img.bin");
    EXPECT_EQ(read->storage()->source(), "file:" + folder.path().string());
    EXPECT_EQ(errorMessage([&] { StreamAccessFactory::openFileRead(folder.file("none.bin")); }),
              "File does not exists: " + folder.file("none.bin"));
    EXPECT_EQ(errorMessage([&] { StreamAccessFactory::openFileRead(folder.file("nodir/none.bin")); }),
              "Invalid folder: " + folder.file("nodir"));
    {
        CurrentFolder inside(folder.path());
        auto bare = StreamAccessFactory::openFileRead("img.bin");
        EXPECT_EQ(bare->resourceId(), "img.bin");
        EXPECT_EQ(bare->peek(), 0);
    }

    auto out = StreamAccessFactory::openFileWrite(folder.file("w.bin"));
    EXPECT_TRUE(std::dynamic_pointer_cast<OutputStdStreamAccess>(out));
    auto io = StreamAccessFactory::openFile(path);
    EXPECT_TRUE(std::dynamic_pointer_cast<IoStdStreamAccess>(io));

    auto mapped = RandomAccessFactory::mapFile(path);
    EXPECT_TRUE(std::dynamic_pointer_cast<MappedFileAccess>(mapped));
    EXPECT_EQ(mapped->size(), 32u);

    auto viaUri = RandomAccessFactory::openURIRead(Uri(path));
    EXPECT_TRUE(std::dynamic_pointer_cast<RandomAccessBridge>(viaUri)) << "file URIs are read as streams";
    uint8_t byte = 0;
    EXPECT_EQ(viaUri->read(31, 1, &byte), 1u);
    EXPECT_EQ(byte, 31);
    auto written = StreamAccessFactory::openURIWrite(Uri("file://" + folder.file("u.bin")));
    written->write(2, "hi");
    written.reset();
    EXPECT_EQ(folder.read("u.bin").size(), 2u);

    EXPECT_EQ(errorMessage([] { StreamAccessFactory::openURIWrite(Uri("ftp://server/a")); }),
              "There is no support for this URI yet.");
    EXPECT_EQ(errorMessage([] { RandomAccessFactory::openURIRead(Uri("ftp://server/a")); }),
              "There is no support for this URI yet.");
    EXPECT_EQ(errorMessage([&] { StreamAccessFactory::openHTTPWrite(Uri(path), "POST", HTTPHeaders()); }),
              "Only http and https are supported by this method.");
    EXPECT_EQ(errorMessage([&] { RandomAccessFactory::openHTTPRead(Uri(path), "GET", HTTPHeaders()); }),
              "Only http and https are supported by this method.");
}

// A mapping maps the very file named, whatever characters its name holds: none of them is
// read as URI syntax, and a byte that is not UTF-8 is kept. Another file whose name those
// readings would give holds other bytes.
TEST(AccessFactories, MappingsOpenTheFileNamedWhateverItsCharacters)
{
    struct Case
    {
        std::string name;
        std::string decoy;
    };
    const Case cases[] = {{"a#b.bin", "a"},        {"c?d.bin", "c"},          {"e%41.bin", "eA.bin"},
                          {"f%zz.bin", ""},        {"x\xffy.bin", "xy.bin"}, {"dir#1/g.bin", "dir"}};
    TempFolder folder;
    fs::create_directory(folder.path() / "dir#1");
    for (const Case& c : cases)
    {
        const std::string path = folder.write(c.name, {'r', 'i', 'g', 'h', 't'});
        if (!c.decoy.empty() && !fs::exists(folder.path() / c.decoy))
            folder.write(c.decoy, {'d', 'e', 'c', 'o', 'y', '!'});
        std::shared_ptr<RandomAccess> mapped;
        ASSERT_EQ(errorMessage([&] { mapped = RandomAccessFactory::mapFile(path); }), "no error") << c.name;
        ASSERT_EQ(mapped->size(), 5u) << c.name;
        char bytes[5] = {};
        mapped->read(0, 5, bytes);
        EXPECT_EQ(std::string(bytes, 5), "right") << c.name;
        mapped->write(0, 1, "R");
        mapped.reset();
        EXPECT_EQ(folder.read(c.name), (std::vector<uint8_t>{'R', 'i', 'g', 'h', 't'})) << c.name;
    }
}

TEST(AccessFactories, BuffersStreamsAndConversions)
{
    auto bytes = iota(100);
    auto buffer = RandomAccessFactory::fromBuffer(bytes.data(), bytes.size());
    EXPECT_TRUE(std::dynamic_pointer_cast<UserMemoryRandomAccess>(buffer));
    EXPECT_EQ(buffer->bufferReadOnly(), bytes.data()) << "not copied";
    EXPECT_EQ(RandomAccessFactory::copyInMemory(buffer), buffer);

    EXPECT_EQ(errorMessage([&] { RandomAccessFactory::extractRegion(buffer, 100); }),
              "offset (100) is greater than random access size (100)");
    EXPECT_EQ(RandomAccessFactory::extractRegion(buffer, 99)->size(), 1u);
    EXPECT_EQ(errorMessage([&] { RandomAccessFactory::extractRegion(buffer, 90, 11); }),
              "offset (90) plus size (11) is greater than random access size (100)");
    EXPECT_EQ(errorMessage([&] { RandomAccessFactory::extractRegion(buffer, 1, SIZE_MAX); }),
              "offset (1) plus size (18446744073709551615) is greater than random access size (100)");
    auto tail = RandomAccessFactory::extractRegion(buffer, 90, 10);
    uint8_t last = 0;
    tail->read(9, 1, &last);
    EXPECT_EQ(last, 99);
    EXPECT_EQ(RandomAccessFactory::extractRegion(RandomAccessFactory::allocate(0), 0)->size(), 0u);

    auto input = std::make_shared<std::istringstream>("abc");
    auto inputAccess = StreamAccessFactory::fromStdStream(input);
    EXPECT_EQ(StreamAccessFactory::toStdIStream(inputAccess), input);
    auto output = std::make_shared<std::ostringstream>();
    auto outputAccess = StreamAccessFactory::fromStdStream(std::shared_ptr<std::ostream>(output));
    EXPECT_EQ(StreamAccessFactory::toStdOStream(outputAccess), output);
    EXPECT_EQ(errorMessage([&] { StreamAccessFactory::toStdIStream(outputAccess); }),
              "Cannot convert a non-readable stream into an istream");
    auto io = std::make_shared<std::stringstream>("xyz");
    EXPECT_EQ(StreamAccessFactory::toStdStream(StreamAccessFactory::fromStdStream(std::shared_ptr<std::iostream>(io))), io);
    EXPECT_EQ(errorMessage([] { StreamAccessFactory::toStdIStream(nullptr); }), "Input stream cannot be null");

    auto copy = StreamAccessFactory::copyInMemory(inputAccess);
    EXPECT_TRUE(std::dynamic_pointer_cast<MemoryStreamAccessImpl>(copy));
    EXPECT_EQ(copy->bufferSize(), 3u);
    EXPECT_EQ(copy->tell(), 0u);
    auto memoryStream = StreamAccessFactory::allocate(4);
    EXPECT_EQ(StreamAccessFactory::copyInMemory(memoryStream), memoryStream);

    auto asStream = StreamAccessFactory::fromRandomAccess(buffer);
    EXPECT_TRUE(std::dynamic_pointer_cast<StreamAccessBridge>(asStream));
    auto istream = StreamAccessFactory::toStdIStream(asStream);
    std::string firstTwo(2, '\0');
    istream->read(firstTwo.data(), 2);
    EXPECT_EQ(firstTwo, std::string("\x00\x01", 2));
    auto iostream = StreamAccessFactory::toStdStream(asStream);
    EXPECT_TRUE(std::dynamic_pointer_cast<ReadWriteStreamAccessWrapper>(iostream));
    auto ostream = StreamAccessFactory::toStdOStream(StreamAccessFactory::allocate(0));
    EXPECT_TRUE(std::dynamic_pointer_cast<WriteStreamAccessWrapper>(ostream));

    EXPECT_TRUE(std::dynamic_pointer_cast<RandomAccessBridge>(RandomAccessFactory::fromStream(copy)));
}

TEST(AccessFactories, RefusalsComeFirstAndInOrder)
{
    struct NoCaps : RandomAccess
    {
        explicit NoCaps(RandomAccessCapabilitySet caps) : m_caps(caps) {}
        std::shared_ptr<DataStorage> storage() const override { return {}; }
        const std::string& resourceId() const override { return m_id; }
        RandomAccessCapabilitySet capabilities() const override { return m_caps; }
        size_t size() const override { return 8; }
        size_t read(size_t, size_t, void*) override { return 3; } // delivers less than asked
        RandomAccessCapabilitySet m_caps;
        std::string m_id;
    };
    auto none = std::make_shared<NoCaps>(RandomAccessCapabilitySet());
    auto writeOnly = std::make_shared<NoCaps>(RandomAccessCapability::WRITE);
    auto shortReader = std::make_shared<NoCaps>(RandomAccessCapability::READ);

    struct Case
    {
        std::function<void()> call;
        const char* error;
    };
    const Case cases[] = {
        {[] { RandomAccessFactory::copyInMemory(nullptr); }, "Input randomAccess cannot be null"},
        {[&] { RandomAccessFactory::copyInMemory(writeOnly); }, "Input RandomAccess needs to have READ capability"},
        {[&] { RandomAccessFactory::copyInMemory(shortReader); }, "Input RandomAccess delivered fewer bytes than its size"},
        {[&] { RandomAccessFactory::extractRegion(nullptr, 0); }, "Input randomAccess cannot be null"},
        {[&] { RandomAccessFactory::extractRegion(writeOnly, 0, 1); }, "Input RandomAccess needs to have READ capability"},
        {[] { RandomAccessFactory::fromStream(nullptr); }, "Input stream cannot be null"},
        {[] { RandomAccessFactory::fromStream(StreamAccessFactory::fromRandomAccess(
                  std::make_shared<NoCaps>(RandomAccessCapability::READ))); },
         "no error"},
        {[] { StreamAccessFactory::fromRandomAccess(nullptr); }, "Input randomAccess cannot be null"},
        {[&] { StreamAccessFactory::fromRandomAccess(none); }, "Given storage is nor readable or writtable"},
        {[&] { StreamAccessFactory::fromRandomAccess(writeOnly); }, "no error"},
        {[] { StreamAccessFactory::copyInMemory(nullptr); }, "Input stream cannot be null"},
        {[] { StreamAccessFactory::copyInMemory(StreamAccessFactory::fromStdStream(
                  std::shared_ptr<std::ostream>(std::make_shared<std::ostringstream>()))); },
         "Input stream is not readable."},
        {[] { StreamAccessFactory::toStdStream(StreamAccessFactory::fromStdStream(
                  std::make_shared<std::istringstream>("a"))); },
         "All capabilities are needed for input stream (read, seek and write)"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(errorMessage(cases[i].call), cases[i].error) << "case " << i;
    EXPECT_THROW(StreamAccessFactory::toStdStream(StreamAccessFactory::fromStdStream(
                     std::make_shared<std::istringstream>("a"))),
                 InvalidArgument);
}
