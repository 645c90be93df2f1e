#pragma once

#include <datalace/DataType.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace formlace
{

// Typed options handed to one plug-in: booleans, strings, integer arrays and float arrays,
// keyed by exact string. A single number is an array of one element.
class OptionMap
{
public:
    class iterator
    {
    public:
        struct Private;
        explicit iterator(std::unique_ptr<Private> position);
        iterator(const iterator& other);
        iterator(iterator&& other) noexcept;
        iterator& operator=(const iterator& other);
        iterator& operator=(iterator&& other) noexcept;
        ~iterator();

        const std::string& operator*() const;
        const std::string* operator->() const;
        iterator& operator++();
        iterator operator++(int);
        bool operator==(const iterator& other) const;
        bool operator!=(const iterator& other) const { return !(*this == other); }

    private:
        std::unique_ptr<Private> m_private;
    };

    OptionMap();
    OptionMap(const OptionMap& other);
    OptionMap(OptionMap&& other) noexcept;
    OptionMap& operator=(const OptionMap& other);
    OptionMap& operator=(OptionMap&& other) noexcept;
    ~OptionMap();

    size_t size() const;
    bool empty() const;
    bool has(const std::string& key) const;
    // UINT8 for a boolean, UTF8_STRING, INT64 or DOUBLE. Every keyed query but has() throws
    // InvalidArgument "Key '<key>' not found" for a missing key, and Error for another kind.
    datalace::DataType dtype(const std::string& key) const;
    size_t count(const std::string& key) const;
    bool getBool(const std::string& key) const;
    const std::string& getString(const std::string& key) const;
    const int64_t* getIntPtr(const std::string& key) const;
    // InvalidArgument "Index <index> out of bounds" past the array.
    int64_t getInt(const std::string& key, size_t index) const;
    int64_t getInt(const std::string& key) const;
    const double* getFloatPtr(const std::string& key) const;
    double getFloat(const std::string& key, size_t index) const;
    double getFloat(const std::string& key) const;

    // A setter replaces any former value, whatever its kind.
    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);
    void setInt(const std::string& key, int64_t value);
    void setInt(const std::string& key, const int64_t* values, size_t count);
    void setFloat(const std::string& key, double value);
    void setFloat(const std::string& key, const double* values, size_t count);
    void remove(const std::string& key);

    // OptionMap{"b": true, "i": 3, "f": 1.500000, "a": [1.5, 2]} in table order.
    std::string toString() const;

    iterator begin() const;
    iterator end() const;

private:
    struct Table;
    std::unique_ptr<Table> m_table;
};

} // namespace formlace
