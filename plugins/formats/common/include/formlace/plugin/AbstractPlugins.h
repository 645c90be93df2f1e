#pragma once

// Plug-in objects over one extractor or writer class T. A concrete plug-in derives from one
// instance and adds supportedFormats() and extensionMap(); the template's statics s_name and
// s_version are defined by the plug-in library.

#include <formlace/Plugin.h>
#include <formlace/UnsupportedFormat.h>
#include <formlace/plugin/PluginLogger.h>

#include <fmt/format.h>

#include <memory>
#include <string>

namespace formlace
{

template <typename T>
class AbstractExtractorPlugin : public ExtractorPlugin
{
public:
    const std::string& name() const override { return s_name; }
    const PluginVersion& version() const override { return s_version; }
    void initLog(datalace::LogLevel level) override { PluginLogger::init(s_name, level); }

    std::shared_ptr<datalace::View> open(const std::string& path, const std::string& format,
                                         const OptionMap& options) override
    {
        return _open(path, format, options);
    }
    std::shared_ptr<datalace::View> open(std::shared_ptr<datalace::StreamAccess> stream, const std::string& format,
                                         const OptionMap& options) override
    {
        return _open(stream, format, options);
    }
    std::shared_ptr<datalace::View> open(std::shared_ptr<datalace::RandomAccess> access, const std::string& format,
                                         const OptionMap& options) override
    {
        return _open(access, format, options);
    }

    static const std::string s_name;
    static const PluginVersion s_version;

private:
    template <typename Source>
    std::shared_ptr<datalace::View> _open(const Source& source, const std::string& format, const OptionMap& options)
    {
        if (supportedFormats().count(format) == 0)
            throw UnsupportedFormat(fmt::format("Format {0} not supported by the plugin {1}", format, name()));
        return std::make_shared<T>(source, format, options);
    }
};

template <typename T>
class AbstractWriterPlugin : public WriterPlugin
{
public:
    const std::string& name() const override { return s_name; }
    const PluginVersion& version() const override { return s_version; }
    void initLog(datalace::LogLevel level) override { PluginLogger::init(s_name, level); }

    std::shared_ptr<datalace::Writer> open(std::shared_ptr<datalace::View> view, const std::string& path,
                                           const std::string& format, const OptionMap& options) override
    {
        return _open(std::move(view), path, format, options);
    }
    std::shared_ptr<datalace::Writer> open(std::shared_ptr<datalace::View> view,
                                           std::shared_ptr<datalace::StreamAccess> stream, const std::string& format,
                                           const OptionMap& options) override
    {
        return _open(std::move(view), stream, format, options);
    }

    static const std::string s_name;
    static const PluginVersion s_version;

private:
    template <typename Destination>
    std::shared_ptr<datalace::Writer> _open(std::shared_ptr<datalace::View> view, const Destination& destination,
                                            const std::string& format, const OptionMap& options)
    {
        if (supportedFormats().count(format) == 0)
            throw UnsupportedFormat(fmt::format("Format {0} not supported by the plugin {1}", format, name()));
        return std::make_shared<T>(std::move(view), destination, format, options);
    }
};

} // namespace formlace
