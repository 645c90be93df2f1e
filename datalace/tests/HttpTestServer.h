#pragma once

// A real HTTP or HTTPS server on 127.0.0.1 and a free port: serves byte ranges of in-memory
// files, accepts uploads (chunked or not) and records every request it receives.

#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/Net/SecureServerSocket.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/StreamCopier.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class HttpTestServer
{
public:
    // How a file answers range requests.
    enum class Behaviour
    {
        RANGES,                  // 206 with the asked bytes
        FULL_ANSWER,             // 200 with the whole file
        FULL_ANSWER_AFTER_PROBE, // 206 for the one-byte probe, 200 afterwards
        NO_CONTENT_RANGE,        // 206 without Content-Range
        UNKNOWN_TOTAL,           // Content-Range "bytes a-b/*"
        HUGE_TOTAL,              // a total that does not fit 64 bits
        SHIFTED_RANGE,           // 206 with other bytes than asked after the probe
        OVERLONG_BODY,           // 206 with more bytes than asked after the probe
    };

    struct Request
    {
        std::string method;
        std::string uri;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;

        std::vector<std::string> values(const std::string& name) const
        {
            std::vector<std::string> found;
            for (const auto& header : headers)
                if (header.first == name)
                    found.push_back(header.second);
            return found;
        }
    };

    // Plain HTTP, or HTTPS with the given PEM certificate and key.
    explicit HttpTestServer(const std::string& certificateFile = "", const std::string& keyFile = "")
        : m_state(std::make_shared<State>())
    {
        auto params = new Poco::Net::HTTPServerParams;
        params->setMaxThreads(16);
        params->setKeepAlive(true);
        const Poco::Net::SocketAddress address("127.0.0.1", 0);
        if (certificateFile.empty())
        {
            Poco::Net::ServerSocket socket(address);
            m_port = socket.address().port();
            m_server = std::make_unique<Poco::Net::HTTPServer>(new Factory(m_state), socket, params);
            m_scheme = "http";
        }
        else
        {
            Poco::Net::initializeSSL();
            m_tls = true;
            Poco::Net::Context::Ptr context = new Poco::Net::Context(
                Poco::Net::Context::SERVER_USE, keyFile, certificateFile, "", Poco::Net::Context::VERIFY_NONE);
            Poco::Net::SecureServerSocket socket(address, 64, context);
            m_port = socket.address().port();
            m_server = std::make_unique<Poco::Net::HTTPServer>(new Factory(m_state), socket, params);
            m_scheme = "https";
        }
        m_server->start();
    }

    ~HttpTestServer()
    {
        openGate();
        m_server->stopAll(true);
        m_server.reset();
        if (m_tls)
            Poco::Net::uninitializeSSL();
    }

    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    uint16_t port() const { return m_port; }
    // "<scheme>://127.0.0.1:<port><path>".
    std::string url(const std::string& path) const
    {
        return m_scheme + "://127.0.0.1:" + std::to_string(m_port) + path;
    }

    void addFile(const std::string& path, const std::string& content, const std::string& contentType = "",
                 Behaviour behaviour = Behaviour::RANGES)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->files[path] = File{content, contentType, behaviour};
    }

    // Uploads to `path` are answered with `status`.
    void acceptUploads(const std::string& path, int status)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->uploads[path] = status;
    }

    // Uploads to `path` are answered 413 at once, without reading the body, and the
    // connection is closed.
    void refuseUploads(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->refused.insert(path);
    }

    // Range requests starting at `offset` wait until openGate().
    void closeGate(uint64_t offset)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->gateOffset = offset;
        m_state->gateOpen = false;
    }
    void openGate()
    {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            m_state->gateOpen = true;
        }
        m_state->gateChanged.notify_all();
    }

    std::vector<Request> requests() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->requests;
    }

private:
    struct File
    {
        std::string content;
        std::string contentType;
        Behaviour behaviour;
    };

    struct State
    {
        mutable std::mutex mutex;
        std::map<std::string, File> files;
        std::map<std::string, int> uploads;
        std::set<std::string> refused;
        std::vector<Request> requests;
        uint64_t gateOffset = 0;
        bool gateOpen = true;
        std::condition_variable gateChanged;
    };

    class Handler : public Poco::Net::HTTPRequestHandler
    {
    public:
        explicit Handler(std::shared_ptr<State> state)
            : m_state(std::move(state))
        {
        }

        void handleRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) override
        {
            using Poco::Net::HTTPResponse;
            Request recorded{request.getMethod(), request.getURI(), {}, {}};
            for (const auto& header : request)
                recorded.headers.emplace_back(header.first, header.second);
            const std::string path = request.getURI().substr(0, request.getURI().find('?'));

            std::unique_lock<std::mutex> lock(m_state->mutex);
            if (m_state->refused.count(path) != 0)
            {
                lock.unlock();
                record(std::move(recorded));
                response.setKeepAlive(false);
                response.setStatusAndReason(HTTPResponse::HTTP_REQUEST_ENTITY_TOO_LARGE);
                response.setContentLength(0);
                response.send();
                request.stream().setstate(std::ios::badbit);
                return;
            }
            const auto upload = m_state->uploads.find(path);
            if (upload != m_state->uploads.end())
            {
                const int status = upload->second;
                lock.unlock();
                Poco::StreamCopier::copyToString(request.stream(), recorded.body);
                record(std::move(recorded));
                response.setStatusAndReason(static_cast<HTTPResponse::HTTPStatus>(status));
                response.setContentLength(0);
                response.send();
                return;
            }
            const auto found = m_state->files.find(path);
            if (found == m_state->files.end())
            {
                lock.unlock();
                record(std::move(recorded));
                response.setStatusAndReason(HTTPResponse::HTTP_NOT_FOUND);
                response.setContentLength(0);
                response.send();
                return;
            }
            const File file = found->second;
            lock.unlock();
            record(std::move(recorded));
            serve(file, request, response);
        }

    private:
        void record(Request request)
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            m_state->requests.push_back(std::move(request));
        }

        void serve(const File& file, Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response)
        {
            using Poco::Net::HTTPResponse;
            uint64_t first = 0;
            uint64_t last = 0;
            const bool ranged = request.has("Range") &&
                                std::sscanf(request.get("Range").c_str(), "bytes=%lu-%lu", &first, &last) == 2;
            const bool probe = ranged && first == 0 && last == 0;
            if (!file.contentType.empty())
                response.setContentType(file.contentType);
            const bool full = !ranged || file.behaviour == Behaviour::FULL_ANSWER ||
                              (file.behaviour == Behaviour::FULL_ANSWER_AFTER_PROBE && !probe);
            if (full)
            {
                response.setStatusAndReason(HTTPResponse::HTTP_OK);
                response.sendBuffer(file.content.data(), file.content.size());
                return;
            }
            const uint64_t size = file.content.size();
            if (first >= size || last < first)
            {
                response.setStatusAndReason(HTTPResponse::HTTP_REQUESTED_RANGE_NOT_SATISFIABLE);
                response.setContentLength(0);
                response.send();
                return;
            }
            waitAtGate(first);
            last = std::min(last, size - 1);
            if (!probe && file.behaviour == Behaviour::SHIFTED_RANGE)
            {
                first -= 1;
                last -= 1;
            }
            if (!probe && file.behaviour == Behaviour::OVERLONG_BODY)
                last = size - 1;
            std::string total = std::to_string(size);
            if (file.behaviour == Behaviour::UNKNOWN_TOTAL)
                total = "*";
            if (file.behaviour == Behaviour::HUGE_TOTAL)
                total = "123456789012345678901234567890";
            if (file.behaviour != Behaviour::NO_CONTENT_RANGE)
                response.set("Content-Range",
                             "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + total);
            response.setStatusAndReason(HTTPResponse::HTTP_PARTIAL_CONTENT);
            response.sendBuffer(file.content.data() + first, last - first + 1);
        }

        void waitAtGate(uint64_t offset)
        {
            std::unique_lock<std::mutex> lock(m_state->mutex);
            m_state->gateChanged.wait(lock, [&] { return m_state->gateOpen || m_state->gateOffset != offset; });
        }

        std::shared_ptr<State> m_state;
    };

    class Factory : public Poco::Net::HTTPRequestHandlerFactory
    {
    public:
        explicit Factory(std::shared_ptr<State> state)
            : m_state(std::move(state))
        {
        }
        Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override
        {
            return new Handler(m_state);
        }

    private:
        std::shared_ptr<State> m_state;
    };

    std::shared_ptr<State> m_state;
    std::unique_ptr<Poco::Net::HTTPServer> m_server;
    uint16_t m_port = 0;
    std::string m_scheme;
    bool m_tls = false;
};
