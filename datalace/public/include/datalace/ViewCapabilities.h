#pragma once

#include <datalace/FlagSet.h>

namespace datalace
{

enum class ImageCapability : int
{
    READ = 1,
    WRITE = 2,   // samples, properties and metadata
    RESHAPE = 4, // shape and data type
    MEMORY_ACCESS = 8,
    READ_WRITE = 3,
};

enum class MultiImageCapability : int
{
    READ = 1,
    WRITE = 2,
    READ_WRITE = 3,
};

enum class DataFrameCapability : int
{
    READ = 1,
    WRITE = 2,
    RESHAPE = 4,
};

// MEMORY_ACCESS and RESHAPE are swapped against ImageCapability: convert flag by flag.
enum class TensorCapability : int
{
    READ = 1,
    WRITE = 2,
    MEMORY_ACCESS = 4,
    RESHAPE = 8,
    READ_WRITE = 3,
};

// Which concurrent calls a view tolerates.
enum class ParallelAccessCapability : int
{
    THREAD_SAFE = 1,
    PARALLEL_TILE_READ = 2,
    PARALLEL_TILE_WRITE = 4,
    PARALLEL_READ = 8,
    PARALLEL_WRITE = 16,
};

using ImageCapabilitySet = FlagSet<ImageCapability>;
using MultiImageCapabilitySet = FlagSet<MultiImageCapability>;
using DataFrameCapabilitySet = FlagSet<DataFrameCapability>;
using TensorCapabilitySet = FlagSet<TensorCapability>;
using ParallelAccessCapabilitySet = FlagSet<ParallelAccessCapability>;

} // namespace datalace
