// A protocol plug-in for the tests: "tfile://host[:port]/path" names the local file /path.

#include <formlace/Plugin.h>

#include <datalace/Exception.h>
#include <datalace/RandomAccessFactory.h>
#include <datalace/StreamAccessFactory.h>

#include <boost/filesystem/operations.hpp>

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace
{

std::mutex g_mutex;
std::string g_credentials;

std::string pathOf(const std::string& uri)
{
    const size_t authority = uri.find("://");
    if (authority == std::string::npos)
        throw datalace::Error("bad test URI");
    const size_t path = uri.find('/', authority + 3);
    return path == std::string::npos ? std::string() : uri.substr(path);
}

class TestProtocolPlugin : public formlace::ProtocolPlugin
{
public:
    int api() const override { return 2; }
    const std::string& name() const override
    {
        static const std::string name = "TestProtocol";
        return name;
    }
    const formlace::PluginVersion& version() const override
    {
        static const formlace::PluginVersion version(1, 0, 0);
        return version;
    }
    void initLog(datalace::LogLevel) override {}
    const std::unordered_set<std::string>& supportedSchemes() const override
    {
        static const std::unordered_set<std::string> schemes = {"tfile"};
        return schemes;
    }
    const std::unordered_map<std::string, std::string>& extensionMap() const override
    {
        static const std::unordered_map<std::string, std::string> none;
        return none;
    }
    std::shared_ptr<datalace::RandomAccess> openReader(const std::string& uri, const formlace::OptionMap&) override
    {
        std::ifstream in(pathOf(uri), std::ios::binary);
        if (!in)
            throw datalace::Error("no resource " + pathOf(uri));
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto access = datalace::RandomAccessFactory::allocate(bytes.size());
        access->write(0, bytes.size(), bytes.data());
        return access;
    }
    std::shared_ptr<datalace::StreamAccess> openWriter(const std::string& uri, const formlace::OptionMap&) override
    {
        return datalace::StreamAccessFactory::openFileWrite(pathOf(uri));
    }
    std::unordered_set<std::string> listUris(const std::string& host, const std::string& pathPrefix,
                                             const formlace::GeneralOptions&) override
    {
        const boost::filesystem::path prefix(pathPrefix);
        std::unordered_set<std::string> uris;
        boost::system::error_code error;
        for (boost::filesystem::directory_iterator it(prefix.parent_path(), error), end; !error && it != end; ++it)
        {
            const std::string path = it->path().string();
            if (path.compare(0, pathPrefix.size(), pathPrefix) == 0)
                uris.insert("tfile://" + host + path);
        }
        if (error)
            throw datalace::Error("cannot list " + prefix.parent_path().string());
        return uris;
    }
    void addCredentials(const std::string& host, const std::string& first, const std::string& second) override
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_credentials = host + "|" + first + "|" + second;
    }
};

} // namespace

extern "C" {
__attribute__((visibility("default"))) TestProtocolPlugin formlace_protocol_plugin;

// The last credentials given, for the tests.
__attribute__((visibility("default"))) const char* test_protocol_credentials()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_credentials.c_str();
}
}
