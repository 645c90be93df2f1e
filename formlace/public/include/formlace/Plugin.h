#pragma once

// The contract between the format library and its plug-ins. A plug-in library exports, with C
// linkage, at most one object per role: formlace_extractor_plugin (an ExtractorPlugin),
// formlace_writer_plugin (a WriterPlugin), formlace_protocol_plugin (a ProtocolPlugin).
// The symbol is the object itself; it is never deleted by the library.

#include <formlace/GeneralOptions.h>
#include <formlace/OptionMap.h>
#include <formlace/PluginVersion.h>

#include <datalace/Logger.h>
#include <datalace/RandomAccess.h>
#include <datalace/StreamAccess.h>
#include <datalace/View.h>
#include <datalace/Writer.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace formlace
{

class Plugin
{
public:
    virtual ~Plugin() = default;
    // The version of this interface the object implements.
    virtual int api() const = 0;
    // The plug-in's key: selection by name, configuration and log lines use it.
    virtual const std::string& name() const = 0;
    virtual const PluginVersion& version() const = 0;
    // Called once right after binding, with the library's level.
    virtual void initLog(datalace::LogLevel level) = 0;
};

class FormatPlugin : public Plugin
{
public:
    // Format names, compared exactly.
    virtual const std::unordered_set<std::string>& supportedFormats() const = 0;
    // Extension without dot to one of the plug-in's formats.
    virtual const std::unordered_map<std::string, std::string>& extensionMap() const = 0;
};

// Opens sources as views. An open that cannot read its source throws datalace::Error (or a
// class derived from it) so that the next plug-in of the format is tried.
class ExtractorPlugin : public FormatPlugin
{
public:
    int api() const override { return 2; }
    virtual std::shared_ptr<datalace::View> open(const std::string& path, const std::string& format,
                                                 const OptionMap& options) = 0;
    virtual std::shared_ptr<datalace::View> open(std::shared_ptr<datalace::StreamAccess> stream,
                                                 const std::string& format, const OptionMap& options) = 0;
    virtual std::shared_ptr<datalace::View> open(std::shared_ptr<datalace::RandomAccess> access,
                                                 const std::string& format, const OptionMap& options) = 0;
};

class WriterPlugin : public FormatPlugin
{
public:
    int api() const override { return 2; }
    virtual std::shared_ptr<datalace::Writer> open(std::shared_ptr<datalace::View> view, const std::string& path,
                                                   const std::string& format, const OptionMap& options) = 0;
    virtual std::shared_ptr<datalace::Writer> open(std::shared_ptr<datalace::View> view,
                                                   std::shared_ptr<datalace::StreamAccess> stream,
                                                   const std::string& format, const OptionMap& options) = 0;
};

// Reaches resources of other URI schemes.
class ProtocolPlugin
{
public:
    virtual ~ProtocolPlugin() = default;
    virtual int api() const = 0;
    virtual const std::string& name() const = 0;
    virtual const PluginVersion& version() const = 0;
    virtual void initLog(datalace::LogLevel level) = 0;
    virtual const std::unordered_set<std::string>& supportedSchemes() const = 0;
    virtual const std::unordered_map<std::string, std::string>& extensionMap() const = 0;
    virtual std::shared_ptr<datalace::RandomAccess> openReader(const std::string& uri, const OptionMap& options) = 0;
    virtual std::shared_ptr<datalace::StreamAccess> openWriter(const std::string& uri, const OptionMap& options) = 0;
    // Complete URIs of the resources under `host` (with ":port" when the URI has one) whose
    // path begins with `pathPrefix`.
    virtual std::unordered_set<std::string> listUris(const std::string& host, const std::string& pathPrefix,
                                                     const GeneralOptions& options) = 0;
    virtual void addCredentials(const std::string& host, const std::string& first, const std::string& second) = 0;
};

} // namespace formlace
