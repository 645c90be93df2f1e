#pragma once

#include <formlace/OptionMap.h>

#include <string>

namespace formlace
{

// The caller's options, each addressed as "plugin:format:key": "all" stands for every
// plug-in, "ANY" for every format. A plain key means "all:ANY:key", "F:key" means "all:F:key".
class GeneralOptions
{
public:
    std::string convert(const std::string& key) const;

    bool has(const std::string& key) const { return m_options.has(convert(key)); }
    datalace::DataType dtype(const std::string& key) const { return m_options.dtype(convert(key)); }
    size_t count(const std::string& key) const { return m_options.count(convert(key)); }
    void remove(const std::string& key) { m_options.remove(convert(key)); }
    bool getBool(const std::string& key) const { return m_options.getBool(convert(key)); }
    const std::string& getString(const std::string& key) const { return m_options.getString(convert(key)); }
    const int64_t* getIntPtr(const std::string& key) const { return m_options.getIntPtr(convert(key)); }
    int64_t getInt(const std::string& key, size_t index) const { return m_options.getInt(convert(key), index); }
    int64_t getInt(const std::string& key) const { return m_options.getInt(convert(key)); }
    const double* getFloatPtr(const std::string& key) const { return m_options.getFloatPtr(convert(key)); }
    double getFloat(const std::string& key, size_t index) const { return m_options.getFloat(convert(key), index); }
    double getFloat(const std::string& key) const { return m_options.getFloat(convert(key)); }
    void setBool(const std::string& key, bool value) { m_options.setBool(convert(key), value); }
    void setString(const std::string& key, const std::string& value) { m_options.setString(convert(key), value); }
    void setInt(const std::string& key, int64_t value) { m_options.setInt(convert(key), value); }
    void setInt(const std::string& key, const int64_t* values, size_t count)
    {
        m_options.setInt(convert(key), values, count);
    }
    void setFloat(const std::string& key, double value) { m_options.setFloat(convert(key), value); }
    void setFloat(const std::string& key, const double* values, size_t count)
    {
        m_options.setFloat(convert(key), values, count);
    }

    // The options that apply to one plug-in on one format, by plain key; the most specific
    // entry wins (plug-in and format, then either, then neither).
    OptionMap select(const std::string& pluginName, const std::string& format) const;

private:
    OptionMap m_options;
};

} // namespace formlace
