#pragma once

#include <datalace/DataType.h>
#include <datalace/ImageType.h>
#include <datalace/Indexer.h>
#include <datalace/RegionX.h>
#include <datalace/Vector.h>
#include <datalace/VectorX.h>
#include <datalace/View.h>
#include <datalace/ViewCapabilities.h>
#include <datalace/metadata/MetadataNode.h>
#include <datalace/property/ImageInterpretation.h>
#include <datalace/property/ImageProperties.h>
#include <datalace/property/SpatialDirections.h>

#include <memory>
#include <string>

namespace datalace
{

class ParallelAccessExtension;
class TilingInfoExtension;

// An n-dimensional image. Samples cross read/readRegion/write/writeRegion packed without
// gaps, the first axis fastest, in the view's own data type. Operations a view does not
// provide throw NotImplemented with their name; callers test capabilities first.
class ImageView : public View
{
public:
    virtual ImageCapabilitySet capabilities() const = 0;
    virtual const VectorXu64& shape() = 0;
    virtual DataType dataType() = 0;
    virtual std::shared_ptr<const ImageProperties> properties() = 0;
    virtual std::shared_ptr<const MetadataNode> metadata() const;
    // One sample, through readRegion unless overridden.
    virtual void read(const VectorXu64& index, void* dst);
    virtual void readRegion(const RegionXu64& region, void* dst);
    virtual void setProperties(std::shared_ptr<const ImageProperties> properties);
    virtual void setMetadata(std::shared_ptr<MetadataNode> metadata);
    // One sample, through writeRegion unless overridden.
    virtual void write(const VectorXu64& index, const void* src);
    virtual void writeRegion(const RegionXu64& region, const void* src);
    virtual void reshape(const VectorXu64& shape, DataType type);
    virtual const Indexer& indexer();
    virtual void* buffer();
    virtual const void* bufferReadOnly() const;
    // indexer().elementCount() × element size unless overridden.
    virtual size_t bufferSize();

    size_t dimensionCount() { return shape().size(); }
    bool support(ImageCapabilitySet caps) const { return capabilities().has(caps); }
    // "(READ|WRITE|MEMORY_ACCESS): type=Uint8, shape=(512, 512)".
    std::string toString() const;

    ImageInterpretation imageInterpretation();
    ImageType axesInterpretation();
    size_t bitDepth();
    bool hasAlpha();
    Vector2d valueRange();
    Vector3d spatialOrigin();
    Vector3d spatialSpacing();
    std::string spatialUnit();
    SpatialDirections spatialDirections();

    // Each needs WRITE (Error otherwise) and replaces the properties by a modified copy.
    void setImageInterpretation(ImageInterpretation interpretation);
    void setAxesInterpretation(ImageType type);
    void setSpatialOrigin(const Vector3d& origin);
    void setSpatialSpacing(const Vector3d& spacing);
    void setSpatialUnit(const std::string& unit);
    void setSpatialDirections(const SpatialDirections& directions);
    void setBitDepth(size_t bitDepth);
    void setAlpha(bool hasAlpha);
    void setValueRange(const Vector2d& range);

    // Extension 1 and 2; Error "no available tiling info" / "no available source info".
    std::shared_ptr<TilingInfoExtension> tilingInfo();
    std::shared_ptr<ParallelAccessExtension> parallelAccess();
};

} // namespace datalace
