#pragma once

// Element and region transfers shared by the image views whose samples are laid out by an
// indexer in one buffer (in-memory and user-memory views) or behind a random access (file and
// accessor views).

#include <datalace/Indexer.h>
#include <datalace/RandomAccess.h>
#include <datalace/RegionX.h>
#include <datalace/VectorX.h>

#include <cstdint>
#include <memory>

namespace datalace
{

// Byte offset of one element; Error(message) for a wrong dimension count or an index at or
// beyond the shape on every axis (strictly beyond when `strict`), InvalidArgument
// "Invalid index ..." from the indexer for any other index outside the shape.
size_t elementOffset(const Indexer& indexer, const VectorXu64& index, const char* message, bool strict = false);

// The region, which must lie inside the indexer's shape, to or from a packed block.
void readBufferRegion(const Indexer& indexer, const uint8_t* buffer, const RegionXu64& region, void* dst);
void writeBufferRegion(const Indexer& indexer, uint8_t* buffer, const RegionXu64& region, const void* src);

// The same with the samples behind a random access whose byte 0 is the element of index zero.
void readAccessRegion(const Indexer& indexer, const std::shared_ptr<RandomAccess>& access, const RegionXu64& region,
                      void* dst);
void writeAccessRegion(const Indexer& indexer, const std::shared_ptr<RandomAccess>& access,
                       const RegionXu64& region, const void* src);

} // namespace datalace
