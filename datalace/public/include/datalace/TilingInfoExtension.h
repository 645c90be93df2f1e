#pragma once

#include <datalace/ArrayX.h>
#include <datalace/RegionX.h>
#include <datalace/View.h>
#include <datalace/VectorX.h>

namespace datalace
{

class ImageView;

// Extension 1: the tiling of an image, with tile reads and writes. No view of the library
// implements it; a tiled view does.
class TilingInfoExtension : public Extension
{
public:
    static constexpr size_t EXTENSION_ID = 1;
    static constexpr size_t INVALID_TILE_INDEX = 4294967295u;
    static std::shared_ptr<TilingInfoExtension> cast(const std::shared_ptr<Extension>& extension);

    virtual const VectorXu64& maxTileSize() const = 0;
    virtual size_t tileCount() const = 0;
    virtual RegionXu64 tileRegion(size_t index) const = 0;
    virtual const ArrayXu64& tilingGrid() const = 0;
    // The tile's region read from, or written to, image() as a packed block.
    virtual void readTile(size_t index, void* dst);
    virtual void writeTile(size_t index, const void* src);

protected:
    virtual ImageView* image() const = 0;
};

} // namespace datalace
