#include <formlace/OptionMap.h>

#include <datalace/Exception.h>

#include <boost/variant.hpp>
#include <fmt/format.h>

#include <sstream>
#include <unordered_map>
#include <vector>

namespace formlace
{

using Value = boost::variant<bool, std::string, std::vector<int64_t>, std::vector<double>>;

struct OptionMap::Table
{
    std::unordered_map<std::string, Value> entries;
};

struct OptionMap::iterator::Private
{
    std::unordered_map<std::string, Value>::const_iterator position;
};

namespace
{

struct ToStringVisitor : boost::static_visitor<void>
{
    explicit ToStringVisitor(std::ostringstream& out)
        : m_out(out)
    {
    }
    void operator()(bool value) const { m_out << (value ? "true" : "false"); }
    void operator()(const std::string& value) const { m_out << '"' << value << '"'; }
    void operator()(const std::vector<int64_t>& values) const
    {
        if (values.size() == 1)
            m_out << std::to_string(values[0]);
        else
            displayArray(values);
    }
    void operator()(const std::vector<double>& values) const
    {
        if (values.size() == 1)
            m_out << std::to_string(values[0]);
        else
            displayArray(values);
    }
    template <typename T>
    void displayArray(const std::vector<T>& values) const
    {
        m_out << "[";
        for (size_t i = 0; i < values.size(); ++i)
            m_out << (i == 0 ? "" : ", ") << values[i];
        m_out << "]";
    }

    std::ostringstream& m_out;
};

template <typename T>
const T& typed(const Value& value, const std::string& key, const char* message)
{
    const T* stored = boost::get<T>(&value);
    if (!stored)
        throw datalace::Error(fmt::format(message, key));
    return *stored;
}

template <typename T>
T element(const std::vector<T>& values, size_t index)
{
    if (index >= values.size())
        throw datalace::InvalidArgument(fmt::format("Index {0} out of bounds", index));
    return values[index];
}

} // namespace

OptionMap::OptionMap()
    : m_table(std::make_unique<Table>())
{
}

OptionMap::OptionMap(const OptionMap& other)
    : m_table(std::make_unique<Table>(*other.m_table))
{
}

OptionMap::OptionMap(OptionMap&& other) noexcept = default;

OptionMap& OptionMap::operator=(const OptionMap& other)
{
    if (m_table != other.m_table)
        m_table = std::make_unique<Table>(*other.m_table);
    return *this;
}

OptionMap& OptionMap::operator=(OptionMap&& other) noexcept
{
    if (this != &other)
        m_table = std::move(other.m_table);
    return *this;
}

OptionMap::~OptionMap() = default;

namespace
{

const Value& lookUp(const std::unordered_map<std::string, Value>& entries, const std::string& key)
{
    auto found = entries.find(key);
    if (found == entries.end())
        throw datalace::InvalidArgument(fmt::format("Key '{0}' not found", key));
    return found->second;
}

} // namespace

size_t OptionMap::size() const
{
    return m_table->entries.size();
}

bool OptionMap::empty() const
{
    return m_table->entries.empty();
}

bool OptionMap::has(const std::string& key) const
{
    return m_table->entries.count(key) != 0;
}

datalace::DataType OptionMap::dtype(const std::string& key) const
{
    switch (lookUp(m_table->entries, key).which())
    {
    case 0:
        return datalace::DataType(datalace::DataTypeId::UINT8);
    case 1:
        return datalace::DataType(datalace::DataTypeId::UTF8_STRING);
    case 2:
        return datalace::DataType(datalace::DataTypeId::INT64);
    default:
        return datalace::DataType(datalace::DataTypeId::DOUBLE);
    }
}

size_t OptionMap::count(const std::string& key) const
{
    const Value& value = lookUp(m_table->entries, key);
    if (const auto* ints = boost::get<std::vector<int64_t>>(&value))
        return ints->size();
    if (const auto* floats = boost::get<std::vector<double>>(&value))
        return floats->size();
    return 1;
}

bool OptionMap::getBool(const std::string& key) const
{
    return typed<bool>(lookUp(m_table->entries, key), key, "Key '{0}' is not a boolean");
}

const std::string& OptionMap::getString(const std::string& key) const
{
    return typed<std::string>(lookUp(m_table->entries, key), key, "Key '{0}' is not a string");
}

const int64_t* OptionMap::getIntPtr(const std::string& key) const
{
    return typed<std::vector<int64_t>>(lookUp(m_table->entries, key), key, "Key '{0}' is not an integer array").data();
}

int64_t OptionMap::getInt(const std::string& key, size_t index) const
{
    return element(typed<std::vector<int64_t>>(lookUp(m_table->entries, key), key, "Key '{0}' is not an integer"),
                   index);
}

int64_t OptionMap::getInt(const std::string& key) const
{
    return getInt(key, 0);
}

const double* OptionMap::getFloatPtr(const std::string& key) const
{
    return typed<std::vector<double>>(lookUp(m_table->entries, key), key, "Key '{0}' is not a float array").data();
}

double OptionMap::getFloat(const std::string& key, size_t index) const
{
    return element(typed<std::vector<double>>(lookUp(m_table->entries, key), key, "Key '{0}' is not a float"), index);
}

double OptionMap::getFloat(const std::string& key) const
{
    return getFloat(key, 0);
}

void OptionMap::setBool(const std::string& key, bool value)
{
    m_table->entries[key] = value;
}

void OptionMap::setString(const std::string& key, const std::string& value)
{
    m_table->entries[key] = value;
}

void OptionMap::setInt(const std::string& key, int64_t value)
{
    m_table->entries[key] = std::vector<int64_t>{value};
}

void OptionMap::setInt(const std::string& key, const int64_t* values, size_t count)
{
    m_table->entries[key] = count == 0 ? std::vector<int64_t>() : std::vector<int64_t>(values, values + count);
}

void OptionMap::setFloat(const std::string& key, double value)
{
    m_table->entries[key] = std::vector<double>{value};
}

void OptionMap::setFloat(const std::string& key, const double* values, size_t count)
{
    m_table->entries[key] = count == 0 ? std::vector<double>() : std::vector<double>(values, values + count);
}

void OptionMap::remove(const std::string& key)
{
    lookUp(m_table->entries, key);
    m_table->entries.erase(key);
}

std::string OptionMap::toString() const
{
    std::ostringstream out;
    out << "OptionMap{";
    bool first = true;
    for (const auto& entry : m_table->entries)
    {
        out << (first ? "" : ", ") << '"' << entry.first << "\": ";
        boost::apply_visitor(ToStringVisitor(out), entry.second);
        first = false;
    }
    out << "}";
    return out.str();
}

OptionMap::iterator OptionMap::begin() const
{
    return iterator(std::make_unique<iterator::Private>(iterator::Private{m_table->entries.cbegin()}));
}

OptionMap::iterator OptionMap::end() const
{
    return iterator(std::make_unique<iterator::Private>(iterator::Private{m_table->entries.cend()}));
}

OptionMap::iterator::iterator(std::unique_ptr<Private> position)
    : m_private(std::move(position))
{
}

OptionMap::iterator::iterator(const iterator& other)
    : m_private(std::make_unique<Private>(*other.m_private))
{
}

OptionMap::iterator::iterator(iterator&& other) noexcept = default;

OptionMap::iterator& OptionMap::iterator::operator=(const iterator& other)
{
    if (this != &other)
        m_private = std::make_unique<Private>(*other.m_private);
    return *this;
}

OptionMap::iterator& OptionMap::iterator::operator=(iterator&& other) noexcept
{
    if (this != &other)
        m_private = std::move(other.m_private);
    return *this;
}

OptionMap::iterator::~iterator() = default;

const std::string& OptionMap::iterator::operator*() const
{
    return m_private->position->first;
}

const std::string* OptionMap::iterator::operator->() const
{
    return &m_private->position->first;
}

OptionMap::iterator& OptionMap::iterator::operator++()
{
    ++m_private->position;
    return *this;
}

OptionMap::iterator OptionMap::iterator::operator++(int)
{
    iterator old(*this);
    ++m_private->position;
    return old;
}

bool OptionMap::iterator::operator==(const iterator& other) const
{
    return m_private->position == other.m_private->position;
}

} // namespace formlace
