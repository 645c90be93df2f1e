#pragma once

#include <datalace/adapter/AdapterBases.h>
#include <datalace/property/ImageProperties.h>

#include <memory>
#include <vector>

namespace datalace
{

// A source image with its axes in another order and another axes interpretation: view axis i
// shows source axis cfg[i]. No sample is copied until read.
class AdapterOrderDimension : public TransitiveImageAdapter
{
public:
    // `dimensionCfg` must be a permutation of the source's axes (InvalidArgument otherwise).
    AdapterOrderDimension(std::shared_ptr<ImageView> image, const std::vector<size_t>& dimensionCfg, ImageType imageType);

    ImageCapabilitySet capabilities() const override;
    const VectorXu64& shape() override { return m_shape; }
    std::shared_ptr<const ImageProperties> properties() override { return m_propertyMap; }
    void readRegion(const RegionXu64& region, void* dst) override;
    void writeRegion(const RegionXu64& region, const void* src) override;
    // Keeps a copy; InvalidArgument "Properties cannot be null." for none.
    void setProperties(std::shared_ptr<const ImageProperties> properties) override;

private:
    RegionXu64 sourceRegion(const RegionXu64& region) const;
    // Moves every element between the view-ordered buffer and the source-ordered one.
    void rearrange(const RegionXu64& region, uint8_t* view, uint8_t* source, bool toView);

    VectorXu64 m_shape;
    std::vector<size_t> m_dimensionCfg;
    std::shared_ptr<const ImageProperties> m_propertyMap;
};

} // namespace datalace
