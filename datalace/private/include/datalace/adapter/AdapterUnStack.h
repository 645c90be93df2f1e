#pragma once

#include <datalace/adapter/AdapterBases.h>
#include <datalace/metadata/MetadataNode.h>

#include <memory>

namespace datalace
{

// One image seen as the sequence of its slices along one axis; frame i is the slice at i with
// that axis removed. Frames are made on first request and kept.
class AdapterUnStack : public LazyFramesAdapter
{
public:
    // The source must be readable and `idxDimensionToUnStack` one of its axes (InvalidArgument
    // otherwise).
    AdapterUnStack(std::shared_ptr<ImageView> sourceView, size_t idxDimensionToUnStack);

private:
    std::shared_ptr<ImageView> makeFrame(size_t index) override;

    uint64_t m_idxDimension;
};

// The slice of an image at `index` along `axis`, that axis removed: reads and writes go to
// the source.
class AdapterSlice : public RegionOnlyAdapter
{
public:
    AdapterSlice(std::shared_ptr<ImageView> src, size_t axis, uint64_t index);

    const VectorXu64& shape() override { return m_shape; }
    std::shared_ptr<const ImageProperties> properties() override { return m_properties; }
    void readRegion(const RegionXu64& region, void* dst) override;
    void writeRegion(const RegionXu64& region, const void* src) override;

private:
    RegionXu64 sourceRegion(const RegionXu64& region) const;

    size_t m_axis;
    uint64_t m_index;
    VectorXu64 m_shape;
    std::shared_ptr<const ImageProperties> m_properties;
};

} // namespace datalace
