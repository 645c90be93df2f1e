#pragma once

#include <datalace/DataType.h>

#include <cstddef>
#include <memory>

namespace datalace
{

// Immutable sequence of elements sharing one type: one of the ten numeric sample types or
// UTF-8 text. Made by VariantDataValueFactory, read only through these operations.
class VariantDataValue
{
public:
    virtual ~VariantDataValue() = default;

    // A new value with equal elements that shares no storage with this one.
    virtual std::shared_ptr<VariantDataValue> clone() const = 0;
    virtual DataType type() const = 0;
    // Number of elements (strings for text), not bytes; may be 0.
    virtual size_t count() const = 0;
    // The elements in native representation, or for text count() pointers to NUL-terminated
    // strings; null when count() is 0. Valid as long as the value lives.
    virtual const void* raw() const = 0;
};

} // namespace datalace
