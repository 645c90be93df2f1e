#include <datalace/ExtensionProvider.h>
#include <datalace/ImageView.h>
#include <datalace/LutExtension.h>
#include <datalace/MultiImageView.h>
#include <datalace/ParallelAccessExtension.h>
#include <datalace/TilingInfoExtension.h>
#include <datalace/ViewOriginExtension.h>
#include <datalace/Writer.h>
#include <datalace/view/ExtensionRegister.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>
#include <datalace/FlagText.h>

#include <fmt/format.h>

namespace datalace
{

Extension::~Extension() = default;
View::~View() = default;

std::shared_ptr<Extension> View::extension(size_t)
{
    throw Error("extension not supported");
}

std::shared_ptr<ViewOriginExtension> View::viewOrigin()
{
    auto origin = ViewOriginExtension::cast(extension(ViewOriginExtension::EXTENSION_ID));
    if (!origin)
        throw Error("no available origin info");
    return origin;
}

std::shared_ptr<Extension> ExtensionRegister::extensionFromId(size_t id) const
{
    const auto found = m_extensionsById.find(id);
    if (found == m_extensionsById.end())
        throw Error(fmt::format("Extension {} not found", id));
    return found->second;
}

// ---- Extension interfaces -------------------------------------------------------------------

std::shared_ptr<ParallelAccessExtension> ParallelAccessExtension::cast(const std::shared_ptr<Extension>& extension)
{
    return std::dynamic_pointer_cast<ParallelAccessExtension>(extension);
}

std::string ParallelAccessExtension::toString() const
{
    return "(" +
           flagText(capabilities().value(), {{1, "THREAD_SAFE"},
                                             {2, "PARALLEL_TILE_READ"},
                                             {4, "PARALLEL_TILE_WRITE"},
                                             {8, "PARALLEL_READ"},
                                             {16, "PARALLEL_WRITE"}}) +
           ")";
}

ParallelAccessExtensionImpl::ParallelAccessExtensionImpl(ParallelAccessCapabilitySet flags)
    : m_capability(flags)
{
}

ParallelAccessCapabilitySet ParallelAccessExtensionImpl::getCapabilitiesFromImage(std::shared_ptr<ImageView> image)
{
    try
    {
        return image->parallelAccess()->capabilities();
    }
    catch (const Error&)
    {
        return {};
    }
}

std::shared_ptr<TilingInfoExtension> TilingInfoExtension::cast(const std::shared_ptr<Extension>& extension)
{
    return std::dynamic_pointer_cast<TilingInfoExtension>(extension);
}

void TilingInfoExtension::readTile(size_t index, void* dst)
{
    image()->readRegion(tileRegion(index), dst);
}

void TilingInfoExtension::writeTile(size_t index, const void* src)
{
    image()->writeRegion(tileRegion(index), src);
}

std::shared_ptr<LutExtension> LutExtension::cast(const std::shared_ptr<Extension>& extension)
{
    return std::dynamic_pointer_cast<LutExtension>(extension);
}

StandardLutExtension::StandardLutExtension(const LookUpTable& lut)
    : m_lut(lut)
{
}

std::shared_ptr<ViewOriginExtension> ViewOriginExtension::cast(const std::shared_ptr<Extension>& extension)
{
    return std::dynamic_pointer_cast<ViewOriginExtension>(extension);
}

std::shared_ptr<TilingInfoExtension> ExtensionProvider::toTilingInfo(std::shared_ptr<Extension> extension)
{
    return TilingInfoExtension::cast(extension);
}

std::shared_ptr<ParallelAccessExtension> ExtensionProvider::toParallelAccess(std::shared_ptr<Extension> extension)
{
    return ParallelAccessExtension::cast(extension);
}

std::shared_ptr<ViewOriginExtension> ExtensionProvider::toViewOrigin(std::shared_ptr<Extension> extension)
{
    return ViewOriginExtension::cast(extension);
}

// ---- Image view defaults --------------------------------------------------------------------

std::shared_ptr<const MetadataNode> ImageView::metadata() const { throw NotImplemented("metadata"); }

void ImageView::read(const VectorXu64& index, void* dst)
{
    readRegion(RegionXu64(index, VectorXu64::createUniform(index.size(), 1)), dst);
}

void ImageView::readRegion(const RegionXu64&, void*) { throw NotImplemented("readRegion"); }
void ImageView::setProperties(std::shared_ptr<const ImageProperties>) { throw NotImplemented("setProperties"); }
void ImageView::setMetadata(std::shared_ptr<MetadataNode>) { throw NotImplemented("setMetadata"); }

void ImageView::write(const VectorXu64& index, const void* src)
{
    writeRegion(RegionXu64(index, VectorXu64::createUniform(index.size(), 1)), src);
}

void ImageView::writeRegion(const RegionXu64&, const void*) { throw NotImplemented("writeRegion"); }
void ImageView::reshape(const VectorXu64&, DataType) { throw NotImplemented("reshape"); }
const Indexer& ImageView::indexer() { throw NotImplemented("indexer"); }
void* ImageView::buffer() { throw NotImplemented("buffer"); }
const void* ImageView::bufferReadOnly() const { throw NotImplemented("bufferReadOnly"); }

size_t ImageView::bufferSize()
{
    return checked::multiply(indexer().elementCount(), dataType().byteCount());
}

std::string ImageView::toString() const
{
    auto& self = const_cast<ImageView&>(*this);
    const std::string shapeText = self.shape().toString();
    const std::string typeText = self.dataType().toString();
    const std::string caps = flagText(capabilities().value(), {{1, "READ"}, {2, "WRITE"}, {4, "RESHAPE"}, {8, "MEMORY_ACCESS"}});
    return fmt::format("({0}): type={1}, shape={2}", caps, typeText, shapeText);
}

ImageInterpretation ImageView::imageInterpretation() { return properties()->imageInfo().interpretation(); }
ImageType ImageView::axesInterpretation() { return properties()->imageInfo().axesInterpretation(); }
size_t ImageView::bitDepth() { return properties()->imageInfo().bitDepth(); }
bool ImageView::hasAlpha() { return properties()->imageInfo().hasAlpha(); }
Vector2d ImageView::valueRange() { return properties()->imageInfo().valueRange(); }
Vector3d ImageView::spatialOrigin() { return properties()->calibration().origin(); }
Vector3d ImageView::spatialSpacing() { return properties()->calibration().spacing(); }
std::string ImageView::spatialUnit() { return properties()->calibration().unit(); }
SpatialDirections ImageView::spatialDirections() { return properties()->calibration().directions(); }

namespace
{

// Replaces the view's properties by a copy changed by `change`; needs WRITE.
template <typename Change>
void changeProperties(ImageView& view, const char* message, Change change)
{
    if (!view.support(ImageCapability::WRITE))
        throw Error(message);
    std::shared_ptr<ImageProperties> copy = view.properties()->clone();
    change(*copy);
    view.setProperties(copy);
}

} // namespace

void ImageView::setImageInterpretation(ImageInterpretation interpretation)
{
    changeProperties(*this, "Interpretation cannot be set without WRITE capability",
                     [&](ImageProperties& p) { p.imageInfo().setInterpretation(interpretation); });
}

void ImageView::setAxesInterpretation(ImageType type)
{
    changeProperties(*this, "Axes interpretation cannot be set without WRITE capability",
                     [&](ImageProperties& p) { p.imageInfo().setAxesInterpretation(type); });
}

void ImageView::setSpatialOrigin(const Vector3d& origin)
{
    changeProperties(*this, "Spatial origin cannot be set without WRITE capability",
                     [&](ImageProperties& p) { p.calibration().setOrigin(origin); });
}

void ImageView::setSpatialSpacing(const Vector3d& spacing)
{
    changeProperties(*this, "Spatial spacing cannot be set without WRITE capability",
                     [&](ImageProperties& p) { p.calibration().setSpacing(spacing); });
}

void ImageView::setSpatialUnit(const std::string& unit)
{
    changeProperties(*this, "Spatial unit cannot be set without WRITE capability",
                     [&](ImageProperties& p) { p.calibration().setUnit(unit); });
}

void ImageView::setSpatialDirections(const SpatialDirections& directions)
{
    changeProperties(*this, "Spatial directions cannot be set without WRITE capability",
                     [&](ImageProperties& p) { p.calibration().setDirections(directions); });
}

void ImageView::setBitDepth(size_t bitDepth)
{
    changeProperties(*this, "BitDepth cannot be set without WRITE capability",
                     [&](ImageProperties& p) { p.imageInfo().setBitDepth(bitDepth); });
}

void ImageView::setAlpha(bool hasAlpha)
{
    changeProperties(*this, "'HasAlpha' cannot be set without WRITE capability",
                     [&](ImageProperties& p) { p.imageInfo().setAlpha(hasAlpha); });
}

void ImageView::setValueRange(const Vector2d& range)
{
    changeProperties(*this, "ValueRange cannot be set without WRITE capability",
                     [&](ImageProperties& p) { p.imageInfo().setValueRange(range); });
}

std::shared_ptr<TilingInfoExtension> ImageView::tilingInfo()
{
    auto tiling = TilingInfoExtension::cast(extension(TilingInfoExtension::EXTENSION_ID));
    if (!tiling)
        throw Error("no available tiling info");
    return tiling;
}

std::shared_ptr<ParallelAccessExtension> ImageView::parallelAccess()
{
    auto parallel = ParallelAccessExtension::cast(extension(ParallelAccessExtension::EXTENSION_ID));
    if (!parallel)
        throw Error("no available source info");
    return parallel;
}

// ---- Multi-image, level-of-detail and writer interfaces -------------------------------------

size_t MultiImageView::frameCount() const { throw NotImplemented("frameCount"); }
std::shared_ptr<ImageView> MultiImageView::frame(size_t) { throw NotImplemented("frame"); }
std::shared_ptr<const MetadataNode> MultiImageView::metadata() const { throw NotImplemented("metadata"); }
void MultiImageView::addFrame(std::shared_ptr<ImageView>) { throw NotImplemented("addFrame"); }
void MultiImageView::setFrame(size_t, std::shared_ptr<ImageView>) { throw NotImplemented("setFrame"); }
void MultiImageView::removeFrame(size_t) { throw NotImplemented("removeFrame"); }
void MultiImageView::setMetadata(std::shared_ptr<MetadataNode>) { throw NotImplemented("setMetadata"); }

std::string MultiImageView::toString() const
{
    const size_t count = frameCount();
    const uint64_t caps = capabilities().value();
    const char* text = caps == 1 ? "READ" : caps == 2 ? "WRITE" : caps == 3 ? "READ|WRITE" : "";
    return fmt::format("({0}): frameCount={1}", text, count);
}

std::string LodImageView::toString() const
{
    const Vector<int64_t, 2>& levels = range();
    return fmt::format("range={0}", fmt::format("({0}, {1})", levels[0], levels[1]));
}

Writer::~Writer() = default;

std::string Writer::toString() const
{
    const std::string writerVersion = version();
    return fmt::format("name={0}, version={1}", name(), writerVersion);
}

} // namespace datalace
