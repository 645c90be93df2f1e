#pragma once

#include <datalace/DataType.h>

#include <cstdint>

namespace datalace
{

// The scalar DataType of each of the ten numeric element types.
template <typename T>
struct DataTypeTraits;

#define DATALACE_DATA_TYPE_TRAIT(Type, Id)                                                     \
    template <>                                                                                \
    struct DataTypeTraits<Type>                                                                \
    {                                                                                          \
        static DataType toDataType() { return DataType(DataTypeId::Id); }                      \
    };

DATALACE_DATA_TYPE_TRAIT(uint8_t, UINT8)
DATALACE_DATA_TYPE_TRAIT(uint16_t, UINT16)
DATALACE_DATA_TYPE_TRAIT(uint32_t, UINT32)
DATALACE_DATA_TYPE_TRAIT(uint64_t, UINT64)
DATALACE_DATA_TYPE_TRAIT(int8_t, INT8)
DATALACE_DATA_TYPE_TRAIT(int16_t, INT16)
DATALACE_DATA_TYPE_TRAIT(int32_t, INT32)
DATALACE_DATA_TYPE_TRAIT(int64_t, INT64)
DATALACE_DATA_TYPE_TRAIT(float, FLOAT)
DATALACE_DATA_TYPE_TRAIT(double, DOUBLE)

#undef DATALACE_DATA_TYPE_TRAIT

} // namespace datalace
