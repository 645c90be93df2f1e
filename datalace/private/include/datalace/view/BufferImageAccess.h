#pragma once

// Element and region transfers shared by the image views whose samples are one buffer laid
// out by an indexer (in-memory and user-memory views).

#include <datalace/Indexer.h>
#include <datalace/RegionX.h>
#include <datalace/VectorX.h>

#include <cstdint>

namespace datalace
{

// Byte offset of one element; Error(message) for a wrong dimension count or an index beyond
// the shape on every axis, InvalidArgument "Invalid index ..." beyond it on some axis.
size_t elementOffset(const Indexer& indexer, const VectorXu64& index, const char* message);

// The region, which must lie inside the indexer's shape, to or from a packed block.
void readBufferRegion(const Indexer& indexer, const uint8_t* buffer, const RegionXu64& region, void* dst);
void writeBufferRegion(const Indexer& indexer, uint8_t* buffer, const RegionXu64& region, const void* src);

} // namespace datalace
