#pragma once

#include <cstdint>

namespace datalace
{

// A set of flags of one enumeration E, held as the bits of one 64-bit word. Bits that no
// enumerator names are kept as given.
template <typename E>
class FlagSet
{
public:
    FlagSet() = default;
    explicit FlagSet(uint64_t value)
        : m_value(value)
    {
    }
    FlagSet(E flag)
        : m_value(static_cast<uint64_t>(flag))
    {
    }

    uint64_t value() const { return m_value; }

    // Every bit of `flags` is set here; the empty set is had by every set.
    bool has(FlagSet flags) const { return (m_value & flags.m_value) == flags.m_value; }
    void add(FlagSet flags) { m_value |= flags.m_value; }
    void remove(FlagSet flags) { m_value &= ~flags.m_value; }

    bool operator==(FlagSet other) const { return m_value == other.m_value; }
    bool operator!=(FlagSet other) const { return m_value != other.m_value; }

    FlagSet& operator|=(FlagSet other)
    {
        m_value |= other.m_value;
        return *this;
    }
    FlagSet& operator&=(FlagSet other)
    {
        m_value &= other.m_value;
        return *this;
    }
    FlagSet& operator^=(FlagSet other)
    {
        m_value ^= other.m_value;
        return *this;
    }
    FlagSet operator|(FlagSet other) const { return FlagSet(m_value | other.m_value); }
    FlagSet operator&(FlagSet other) const { return FlagSet(m_value & other.m_value); }
    FlagSet operator^(FlagSet other) const { return FlagSet(m_value ^ other.m_value); }

private:
    uint64_t m_value = 0;
};

} // namespace datalace
