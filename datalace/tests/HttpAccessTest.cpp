#include <datalace/Exception.h>
#include <datalace/RandomAccessFactory.h>
#include <datalace/StreamAccessFactory.h>
#include <datalace/storage/HttpRequesterAccess.h>
#include <datalace/storage/HttpSenderAccess.h>
#include <datalace/storage/HttpSession.h>
#include <datalace/storage/HttpStorage.h>

#include "ErrorMessage.h"
#include "HttpTestServer.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <Poco/Net/ServerSocket.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <random>
#include <thread>

using namespace datalace;
using Behaviour = HttpTestServer::Behaviour;

namespace
{

std::string pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

std::string readAll(RandomAccess& access, size_t offset, size_t size)
{
    std::string out(size, '\0');
    out.resize(access.read(offset, size, out.data()));
    return out;
}

// Every exchange of these tests is bounded by short client timeouts, so a server that
// stalls fails the test instead of hanging it.
class HttpAccess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousTimeouts = httpTimeouts();
        setHttpTimeouts({std::chrono::seconds(5), std::chrono::seconds(10)});
    }
    void TearDown() override { setHttpTimeouts(m_previousTimeouts); }

    HttpTestServer m_server;

private:
    HttpTimeouts m_previousTimeouts;
};

// Answers each request head it receives with the next of its raw answers, on one connection
// at a time, and closes the connection when it has none left.
class ScriptedServer
{
public:
    explicit ScriptedServer(std::vector<std::string> answers)
        : m_socket(Poco::Net::SocketAddress("127.0.0.1", 0))
        , m_answers(std::move(answers))
        , m_thread([this] { serve(); })
    {
    }
    ~ScriptedServer()
    {
        m_socket.close();
        m_thread.join();
    }
    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_socket.address().port()) + path;
    }

private:
    void serve()
    {
        size_t next = 0;
        try
        {
            while (next < m_answers.size())
            {
                Poco::Net::StreamSocket connection = m_socket.acceptConnection();
                connection.setReceiveTimeout(Poco::Timespan(5, 0));
                std::string received;
                char buffer[1024];
                for (int n; next < m_answers.size() && (n = connection.receiveBytes(buffer, sizeof(buffer))) > 0;)
                {
                    received.append(buffer, static_cast<size_t>(n));
                    for (size_t end; next < m_answers.size() && (end = received.find("\r\n\r\n")) != std::string::npos;)
                    {
                        received.erase(0, end + 4);
                        connection.sendBytes(m_answers[next].data(), static_cast<int>(m_answers[next].size()));
                        ++next;
                    }
                }
            }
        }
        catch (const Poco::Exception&)
        {
        }
    }

    Poco::Net::ServerSocket m_socket;
    std::vector<std::string> m_answers;
    std::thread m_thread;
};

} // namespace

// ---- Range reads ----------------------------------------------------------------------------

TEST_F(HttpAccess, ProbeLearnsSizeAndTypeAndReadsSendExactRanges)
{
    const std::string content = pattern(1234);
    m_server.addFile("/data/img.mrc", content, "image/x-test");
    auto access = RandomAccessFactory::openHTTPRead(Uri(m_server.url("/data/img.mrc")), "GET", HTTPHeaders());
    auto requester = std::dynamic_pointer_cast<HttpRequesterAccess>(access);
    ASSERT_TRUE(requester);
    EXPECT_EQ(access->size(), 1234u);
    EXPECT_EQ(requester->mimeType(), "image/x-test");
    EXPECT_EQ(access->capabilities().value(), 1u);
    EXPECT_EQ(access->resourceId(), "img.mrc");
    EXPECT_EQ(access->storage()->source(), m_server.url("/data"));

    EXPECT_EQ(readAll(*access, 10, 5), content.substr(10, 5));
    EXPECT_EQ(readAll(*access, 0, 1), content.substr(0, 1));
    EXPECT_EQ(readAll(*access, 1000, 234), content.substr(1000));
    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 4u) << "one probe, then one exchange per read, nothing cached";
    EXPECT_EQ(requests[0].values("Range"), std::vector<std::string>{"bytes=0-0"});
    EXPECT_EQ(requests[1].values("Range"), std::vector<std::string>{"bytes=10-14"});
    EXPECT_EQ(requests[2].values("Range"), std::vector<std::string>{"bytes=0-0"});
    EXPECT_EQ(requests[3].values("Range"), std::vector<std::string>{"bytes=1000-1233"});
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].uri, "/data/img.mrc");

    EXPECT_EQ(errorMessage([&] { access->write(0, 1, "x"); }), "write");
    EXPECT_EQ(errorMessage([&] { access->buffer(); }), "buffer");
}

TEST_F(HttpAccess, RequestTargetsQueriesAndHeaders)
{
    m_server.addFile("/data/img.mrc", pattern(100));
    m_server.addFile("/img.mrc", pattern(50));
    auto queried = RandomAccessFactory::openHTTPRead(Uri(m_server.url("/data/img.mrc?v=2")), "GET",
                                                     HTTPHeaders{{"X-Token", "a"}, {"X-Token", "b"}});
    EXPECT_EQ(queried->storage()->source(), m_server.url("/data"));
    EXPECT_EQ(queried->resourceId(), "img.mrc?v=2");
    auto top = RandomAccessFactory::openURIRead(Uri(m_server.url("/img.mrc")));
    EXPECT_TRUE(std::dynamic_pointer_cast<HttpRequesterAccess>(top));
    EXPECT_EQ(top->storage()->source(), m_server.url(""));
    EXPECT_EQ(top->size(), 50u);

    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].uri, "/data/img.mrc?v=2");
    EXPECT_EQ(requests[0].values("X-Token"), (std::vector<std::string>{"a", "b"}));
    std::vector<std::string> order;
    for (const auto& header : requests[0].headers)
        if (header.first == "Range" || header.first == "X-Token")
            order.push_back(header.first);
    EXPECT_EQ(order, (std::vector<std::string>{"Range", "X-Token", "X-Token"}));
    EXPECT_EQ(requests[1].uri, "/img.mrc");
}

// The target asked is the URI's own, whatever its slashes: a folder path, the root and
// doubled slashes are kept as written.
TEST_F(HttpAccess, RequestTargetsKeepTheirSlashes)
{
    for (const std::string target : {"/", "/dir/", "//x", "/a//b", "/dir/?q=1/2", "/a?q=x/"})
    {
        m_server.addFile(target.substr(0, target.find('?')), pattern(10));
        auto access = RandomAccessFactory::openURIRead(Uri(m_server.url(target)));
        EXPECT_EQ(access->size(), 10u) << target;
        EXPECT_EQ(m_server.requests().back().uri, target);
    }
}

TEST_F(HttpAccess, ServerAnswersThatCannotBeUsed)
{
    struct Case
    {
        const char* path;
        std::string content;
        Behaviour behaviour;
        const char* openError;
    };
    const Case cases[] = {
        {"/full.bin", pattern(20), Behaviour::FULL_ANSWER, "Server does not support HTTP range requests."},
        {"/empty.bin", "", Behaviour::RANGES, "Requested file is empty."},
        {"/missing.bin", "", Behaviour::RANGES, "Unexpected HTTP status: Not Found"},
        {"/nosize.bin", pattern(20), Behaviour::NO_CONTENT_RANGE, "HTTP answer does not give the size of the resource"},
        {"/star.bin", pattern(20), Behaviour::UNKNOWN_TOTAL, "HTTP answer does not give the size of the resource"},
        {"/huge.bin", pattern(20), Behaviour::HUGE_TOTAL, "HTTP answer does not give the size of the resource"},
    };
    for (const Case& c : cases)
    {
        if (std::string(c.path) != "/missing.bin")
            m_server.addFile(c.path, c.content, "", c.behaviour);
        EXPECT_EQ(errorMessage([&] { RandomAccessFactory::openURIRead(Uri(m_server.url(c.path))); }), c.openError)
            << c.path;
    }

    struct ReadCase
    {
        const char* path;
        Behaviour behaviour;
        const char* readError;
    };
    const ReadCase reads[] = {
        {"/later-full.bin", Behaviour::FULL_ANSWER_AFTER_PROBE, "Server does not support HTTP range requests."},
        {"/shifted.bin", Behaviour::SHIFTED_RANGE, "HTTP answer does not hold the requested range"},
        {"/long.bin", Behaviour::OVERLONG_BODY, "HTTP answer is longer than the requested range"},
    };
    for (const ReadCase& c : reads)
    {
        m_server.addFile(c.path, pattern(64), "", c.behaviour);
        auto access = RandomAccessFactory::openURIRead(Uri(m_server.url(c.path)));
        char out[4];
        EXPECT_EQ(errorMessage([&] { access->read(8, 4, out); }), c.readError) << c.path;
    }
}

// A read whose answer the client library cannot parse fails as an Error, like the probe.
TEST_F(HttpAccess, MalformedAnswersToReadsAreErrors)
{
    const std::string probe = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-0/10\r\n"
                              "Content-Length: 1\r\n\r\nA";
    const std::string answers[] = {
        "HTTP/1.1'206 Partial Content\r\nContent-Range: bytes 2-5/10\r\nContent-Length: 4\r\n\r\nBCDE",
        "SSH-2.0-OpenSSH_9.2\r\n\r\n",
    };
    for (const std::string& answer : answers)
    {
        ScriptedServer server({probe, answer});
        auto access = RandomAccessFactory::openURIRead(Uri(server.url("/f.bin")));
        char out[4];
        EXPECT_NE(errorMessage([&] { access->read(2, 4, out); }), "no error") << answer;
    }
}

TEST_F(HttpAccess, ReadPastTheEndFailsAndTheAccessStaysUsable)
{
    const std::string content = pattern(100);
    m_server.addFile("/f.bin", content);
    auto access = RandomAccessFactory::openURIRead(Uri(m_server.url("/f.bin")));
    char out[8];
    EXPECT_EQ(errorMessage([&] { access->read(200, 8, out); }),
              "Error when downloading HTTP partial content: Requested Range Not Satisfiable");
    EXPECT_EQ(readAll(*access, 96, 8), content.substr(96)) << "short only where the server sent fewer bytes";
}

TEST_F(HttpAccess, ABodyStreamingInDoesNotBlockOtherReaders)
{
    const std::string content = pattern(4096);
    m_server.addFile("/f.bin", content);
    auto access = RandomAccessFactory::openURIRead(Uri(m_server.url("/f.bin")));
    m_server.closeGate(1000);
    auto slow = std::async(std::launch::async, [&] { return readAll(*access, 1000, 100); });
    auto fast = std::async(std::launch::async, [&] { return readAll(*access, 2000, 100); });
    ASSERT_EQ(fast.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "a read waits for another one's answer";
    EXPECT_EQ(fast.get(), content.substr(2000, 100));
    EXPECT_EQ(slow.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    m_server.openGate();
    ASSERT_EQ(slow.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(slow.get(), content.substr(1000, 100));
}

TEST_F(HttpAccess, SilentServersTimeOut)
{
    // Listens (the kernel accepts connections) but never answers.
    Poco::Net::ServerSocket silent(Poco::Net::SocketAddress("127.0.0.1", 0));
    setHttpTimeouts({std::chrono::seconds(2), std::chrono::milliseconds(300)});
    const auto start = std::chrono::steady_clock::now();
    const std::string error = errorMessage([&] {
        RandomAccessFactory::openURIRead(Uri("http://127.0.0.1:" + std::to_string(silent.address().port()) + "/f"));
    });
    EXPECT_NE(error.find("Timeout"), std::string::npos) << error;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(HttpAccess, CredentialsStayOutOfErrors)
{
    Poco::Net::ServerSocket closed(Poco::Net::SocketAddress("127.0.0.1", 0));
    const std::string port = std::to_string(closed.address().port());
    closed.close();
    LogCapture log;
    const std::string readError = errorMessage(
        [&] { RandomAccessFactory::openURIRead(Uri("http://alice:s3cret@127.0.0.1:" + port + "/f.bin")); });
    const std::string writeError = errorMessage(
        [&] { StreamAccessFactory::openURIWrite(Uri("http://alice:s3cret@127.0.0.1:" + port + "/up/f.bin")); });
    for (const std::string& error : {readError, writeError})
    {
        EXPECT_NE(error, "no error");
        EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
    }
    for (const std::string& line : log.take())
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    EXPECT_EQ(errorMessage([] { RandomAccessFactory::openHTTPRead(Uri("http://127.0.0.1:1/a"), "GET", HTTPHeaders());
                                StreamAccessFactory::openURIWrite(Uri("ftp://alice:s3cret@host/a")); })
                  .find("s3cret"),
              std::string::npos);
}

// ---- Chunked uploads ------------------------------------------------------------------------

TEST_F(HttpAccess, ChunkedUploadArrivesWhole)
{
    m_server.acceptUploads("/up/img.mrc", 201);
    auto upload = StreamAccessFactory::openHTTPWrite(Uri(m_server.url("/up/img.mrc")), "PUT",
                                                     HTTPHeaders{{"Content-Type", "application/x-raw"}});
    ASSERT_TRUE(std::dynamic_pointer_cast<HttpSenderAccess>(upload));
    EXPECT_EQ(upload->capabilities().value(), 2u);
    EXPECT_FALSE(upload->fail());
    EXPECT_FALSE(upload->eof());
    EXPECT_TRUE(upload->good());
    EXPECT_EQ(errorMessage([&] { upload->read(1, nullptr); }), "read");
    EXPECT_EQ(errorMessage([&] { upload->tell(); }), "tell");
    EXPECT_THROW(StreamAccessFactory::toStdOStream(upload), Error) << "an upload cannot seek";

    const std::string content = pattern(3 << 20);
    std::mt19937 random(7);
    for (size_t done = 0; done < content.size();)
    {
        const size_t step = std::min<size_t>(content.size() - done, random() % 70000);
        EXPECT_EQ(upload->write(step, content.data() + done), step);
        done += step;
    }
    EXPECT_EQ(upload->write(0, nullptr), 0u);
    upload->close();
    EXPECT_TRUE(upload->fail()) << "closed";

    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].uri, "/up/img.mrc");
    EXPECT_EQ(requests[0].values("Transfer-Encoding"), std::vector<std::string>{"chunked"});
    EXPECT_EQ(requests[0].values("Content-Type"), std::vector<std::string>{"application/x-raw"});
    EXPECT_TRUE(requests[0].body == content) << "received " << requests[0].body.size() << " bytes";
}

TEST_F(HttpAccess, RejectedUploadFailsTheCallThatFinishesIt)
{
    m_server.addFile("/exists.bin", "x");
    auto upload = StreamAccessFactory::openURIWrite(Uri(m_server.url("/img.mrc")));
    upload->write(4, "data");
    EXPECT_EQ(errorMessage([&] { upload->close(); }), "Client error when uploading HTTP content: Not Found");
    EXPECT_EQ(m_server.requests().at(0).method, "POST");
    EXPECT_EQ(m_server.requests().at(0).uri, "/img.mrc");

    // Released without close(): the refusal reaches the log.
    LogCapture log;
    {
        auto dropped = StreamAccessFactory::openURIWrite(Uri(m_server.url("/other.mrc")));
        dropped->write(1, "x");
    }
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("warning|"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Error while deleting HttpSender Client error when uploading HTTP content: Not Found"),
              std::string::npos)
        << lines[0];

    struct Case
    {
        int status;
        const char* error;
    };
    const Case cases[] = {{200, "no error"},
                          {204, "no error"},
                          {302, "Redirection response when uploading HTTP content not supported: Found"},
                          {500, "Server error when uploading HTTP content: Internal Server Error"}};
    for (const Case& c : cases)
    {
        const std::string path = "/status" + std::to_string(c.status);
        m_server.acceptUploads(path, c.status);
        auto sender = StreamAccessFactory::openURIWrite(Uri(m_server.url(path)));
        sender->write(3, "abc");
        EXPECT_EQ(errorMessage([&] { sender->close(); }), c.error) << c.status;
        EXPECT_EQ(errorMessage([&] { sender->close(); }), "no error") << "closing twice does nothing";
    }
}

TEST_F(HttpAccess, AnUploadCutOffByTheServerFails)
{
    m_server.refuseUploads("/full.bin");
    auto upload = StreamAccessFactory::openURIWrite(Uri(m_server.url("/full.bin")));
    const std::string chunk(1 << 16, 'x');
    std::string error = "no error";
    // The connection closes once the server has answered; a write then fails.
    for (int i = 0; i < 4096 && error == "no error"; ++i)
        error = errorMessage([&] { upload->write(chunk.size(), chunk.data()); });
    EXPECT_NE(error, "no error") << "writes into a closed connection must fail";
    EXPECT_TRUE(upload->fail());
    EXPECT_FALSE(upload->good());
    EXPECT_EQ(errorMessage([&] { upload->close(); }), "HTTP upload was interrupted by an earlier failure");
}

// ---- TLS ------------------------------------------------------------------------------------

class HttpsAccess : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new TempFolder;
        const TestCertificate trusted = TestCertificate::authority("datalace test CA");
        const TestCertificate stranger = TestCertificate::authority("unknown CA");
        trusted.writeCertificate(s_folder->file("ca.pem"));
        const TestCertificate good = TestCertificate::server(trusted, "IP:127.0.0.1");
        good.writeCertificate(s_folder->file("good.pem"));
        good.writeKey(s_folder->file("good.key"));
        const TestCertificate otherHost = TestCertificate::server(trusted, "DNS:other.example");
        otherHost.writeCertificate(s_folder->file("other.pem"));
        otherHost.writeKey(s_folder->file("other.key"));
        const TestCertificate untrusted = TestCertificate::server(stranger, "IP:127.0.0.1");
        untrusted.writeCertificate(s_folder->file("untrusted.pem"));
        untrusted.writeKey(s_folder->file("untrusted.key"));
        // The test authority is the only one this process trusts.
        setenv("SSL_CERT_FILE", s_folder->file("ca.pem").c_str(), 1);
        setenv("SSL_CERT_DIR", s_folder->path().c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }

    void SetUp() override
    {
        m_previousTimeouts = httpTimeouts();
        setHttpTimeouts({std::chrono::seconds(5), std::chrono::seconds(10)});
    }
    void TearDown() override { setHttpTimeouts(m_previousTimeouts); }

    static std::unique_ptr<HttpTestServer> server(const std::string& name)
    {
        return std::make_unique<HttpTestServer>(s_folder->file(name + ".pem"), s_folder->file(name + ".key"));
    }

    static TempFolder* s_folder;

private:
    HttpTimeouts m_previousTimeouts;
};

TempFolder* HttpsAccess::s_folder = nullptr;

TEST_F(HttpsAccess, TrustedServerReadsAndUploads)
{
    auto tls = server("good");
    const std::string content = pattern(5000);
    tls->addFile("/secure/img.mrc", content, "image/x-test");
    tls->acceptUploads("/secure/up.mrc", 201);
    auto access = RandomAccessFactory::openURIRead(Uri(tls->url("/secure/img.mrc")));
    EXPECT_EQ(access->size(), 5000u);
    EXPECT_EQ(readAll(*access, 4000, 1000), content.substr(4000));
    EXPECT_EQ(readAll(*access, 10, 5), content.substr(10, 5));

    auto upload = StreamAccessFactory::openURIWrite(Uri(tls->url("/secure/up.mrc")));
    upload->write(content.size(), content.data());
    upload->close();
    EXPECT_TRUE(tls->requests().back().body == content);
}

TEST_F(HttpsAccess, InvalidCertificatesAreRefused)
{
    for (const char* name : {"untrusted", "other"})
    {
        auto tls = server(name);
        tls->addFile("/f.bin", pattern(10));
        tls->acceptUploads("/up.bin", 201);
        const std::string readError = errorMessage([&] { RandomAccessFactory::openURIRead(Uri(tls->url("/f.bin"))); });
        EXPECT_NE(readError, "no error") << name;
        const std::string writeError = errorMessage([&] {
            auto upload = StreamAccessFactory::openURIWrite(Uri(tls->url("/up.bin")));
            upload->write(3, "abc");
            upload->close();
        });
        EXPECT_NE(writeError, "no error") << name;
        EXPECT_TRUE(tls->requests().empty()) << name << ": no request reached the server";
    }
}
