#include <datalace/adapter/AdapterStack.h>

#include <datalace/Exception.h>
#include <datalace/Indexer.h>
#include <datalace/InternalLogger.h>
#include <datalace/InternalRegionCopier.h>
#include <datalace/metadata/MetadataNodeFactory.h>
#include <datalace/view/ViewOriginExtensionNode.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <set>
#include <string>

namespace datalace
{

namespace
{

constexpr int32_t MIN_FRAME_COUNT_BY_THREAD = 10;

bool areVectorEqualWithTolerance(const Vector3d& a, const Vector3d& b)
{
    for (size_t i = 0; i < 3; ++i)
        if (!(std::abs(a[i] - b[i]) < std::numeric_limits<double>::epsilon()))
            return false;
    return true;
}

bool areDirectionsEqualWithTolerance(const SpatialDirections& a, const SpatialDirections& b)
{
    return areVectorEqualWithTolerance(a.columnDirection(), b.columnDirection()) &&
           areVectorEqualWithTolerance(a.rowDirection(), b.rowDirection()) &&
           areVectorEqualWithTolerance(a.sliceDirection(), b.sliceDirection());
}

template <typename T>
bool hasCommonElement(const std::set<T>& a, const std::set<T>& b)
{
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end())
    {
        if (*i < *j)
            ++i;
        else if (*j < *i)
            ++j;
        else
            return true;
    }
    return false;
}

std::shared_ptr<ImageProperties> buildProperties(const std::shared_ptr<MultiImageView>& src)
{
    auto first = src->frame(0)->properties();
    const SpatialCalibrationProperty& reference = first->calibration();
    for (size_t i = 1; i < src->frameCount(); ++i)
    {
        auto props = src->frame(i)->properties();
        const SpatialCalibrationProperty& calibration = props->calibration();
        if (!areVectorEqualWithTolerance(calibration.spacing(), reference.spacing()))
            DATALACE_LOG_WARN("non consistent spacing in the stack (frame #{0}), {1} vs. {2}", i,
                              calibration.spacing().toString(), reference.spacing().toString());
        if (!areDirectionsEqualWithTolerance(calibration.directions(), reference.directions()))
            DATALACE_LOG_WARN("non consistent direction in the stack (frame #{0}), {1} vs. {2}", i,
                              calibration.directions().toString(), reference.directions().toString());
        if (calibration.unit() != reference.unit())
            DATALACE_LOG_WARN("non consistent unit in the stack (frame #{0}), {1} vs. {2}", i, calibration.unit(),
                              reference.unit());
    }
    ImageInfoProperty info = first->imageInfo();
    info.setAxesInterpretation(ImageTypeId::UNKNOWN);
    return ImageProperties::fromProperties(first, info);
}

// The region inside each frame: the stacking axis removed.
RegionXu64 extractFrameRegion(const RegionXu64& region, size_t stackingIndex)
{
    const size_t n = region.dimensionCount() - 1;
    VectorXu64 origin(n);
    VectorXu64 size(n);
    for (size_t i = 0, j = 0; i < region.dimensionCount(); ++i)
    {
        if (i == stackingIndex)
            continue;
        origin[j] = region.origin()[i];
        size[j] = region.size()[i];
        ++j;
    }
    return RegionXu64(origin, size);
}

// The slab of one frame inside a buffer shaped like `region`.
RegionXu64 extractCopyRegion(const RegionXu64& region, size_t stackingIndex, size_t frameIdx)
{
    VectorXu64 origin(region.dimensionCount());
    VectorXu64 size = region.size();
    for (size_t i = 0; i < origin.size(); ++i)
        origin[i] = 0;
    origin[stackingIndex] = frameIdx;
    size[stackingIndex] = 1;
    return RegionXu64(origin, size);
}

} // namespace

std::shared_ptr<MetadataNode> buildFramesMetadata(const std::shared_ptr<MultiImageView>& src)
{
    auto root = MetadataNodeFactory::create("root", nullptr);
    auto global = MetadataNodeFactory::create("global", nullptr);
    auto frames = MetadataNodeFactory::create("frames", nullptr);
    if (auto own = src->metadata())
        global->addChild(own->clone());
    for (size_t i = 0; i < src->frameCount(); ++i)
    {
        auto node = MetadataNodeFactory::create("frame_" + std::to_string(i), nullptr);
        if (auto frameMetadata = src->frame(i)->metadata())
            node->addChild(frameMetadata->clone());
        frames->addChild(node);
    }
    root->addChild(global);
    root->addChild(frames);
    return root;
}

int32_t distributeFrameToThread(int32_t maxThreadCount, int32_t frameCount, std::vector<std::array<int32_t, 2>>& ranges)
{
    int32_t perRange = frameCount / std::max(maxThreadCount, 1);
    int32_t rangeCount = std::max(maxThreadCount, 1);
    if (perRange < MIN_FRAME_COUNT_BY_THREAD)
    {
        rangeCount = std::max(frameCount / MIN_FRAME_COUNT_BY_THREAD, 1);
        perRange = std::min(frameCount, MIN_FRAME_COUNT_BY_THREAD);
    }
    ranges.resize(static_cast<size_t>(rangeCount));
    int32_t counter = 0;
    for (auto& range : ranges)
    {
        range[0] = counter;
        counter += perRange;
        range[1] = counter - 1;
    }
    if (counter != frameCount)
        ranges.back()[1] += frameCount - counter;
    return rangeCount;
}

bool hasIndependantFrames(const std::shared_ptr<MultiImageView>& src)
{
    std::vector<std::set<uint64_t>> seen;
    for (size_t i = 0; i < src->frameCount(); ++i)
    {
        std::set<uint64_t> ids;
        if (!ViewAncestors::listAncestors(src->frame(i), ids))
            return false;
        for (const auto& earlier : seen)
            if (hasCommonElement(ids, earlier))
                return false;
        seen.push_back(std::move(ids));
    }
    return true;
}

AdapterStack::AdapterStack(std::shared_ptr<MultiImageView> src, size_t indexDimension, size_t threadCount)
    : m_src(std::move(src))
    , m_idxNewDimension(indexDimension)
    , m_threadCount(static_cast<int32_t>(threadCount))
{
    if (!m_src || !m_src->support(MultiImageCapability::READ) || m_src->frameCount() == 0)
        throw InvalidArgument("Stacked view must be readable and hold a frame");
    const size_t frameCount = m_src->frameCount();
    m_capabilities = ImageCapabilitySet(ImageCapability::READ_WRITE);
    for (size_t i = 0; i < frameCount; ++i)
        m_capabilities &= m_src->frame(i)->capabilities();
    if (m_threadCount == 0)
        m_threadCount = omp_get_max_threads();
    if (m_threadCount > 1 && hasIndependantFrames(m_src))
    {
        m_canActiveParallelAccess = true;
        try
        {
            if (m_src->viewOrigin()->dataOrigin() == ViewDataOrigin::CPU_MEMORY)
                m_canActiveParallelAccess = false;
        }
        catch (const Error&)
        {
        }
    }
    if (m_canActiveParallelAccess)
        DATALACE_LOG_INFO("Activation of multithreading in Adapter Stack");
    if (!m_capabilities.has(ImageCapability::READ) && !m_capabilities.has(ImageCapability::WRITE))
        throw Error("stacked frames do not have read or write capabilities");

    const VectorXu64 frameShape = m_src->frame(0)->shape();
    if (m_idxNewDimension > frameShape.size())
        throw InvalidArgument("Stacking axis out of range");
    m_shape = VectorXu64(frameShape.size() + 1);
    for (size_t i = 0, j = 0; i < m_shape.size(); ++i)
        m_shape[i] = i == m_idxNewDimension ? frameCount : frameShape[j++];

    buildMetadata();
    m_propertyMap = buildProperties(m_src);
    m_extensionRegister.add(ViewOriginExtension::EXTENSION_ID,
                            std::make_shared<ViewOriginExtensionNode>("Stack", m_src));
    m_extensionRegister.add(ParallelAccessExtension::EXTENSION_ID,
                            std::make_shared<ParallelAccessExtensionImpl>(determineParallelAccess(m_src)));
}

DataType AdapterStack::dataType()
{
    return m_src->frame(0)->dataType();
}

void AdapterStack::buildMetadata()
{
    if (!m_metadata)
        m_metadata = buildFramesMetadata(m_src);
}

void AdapterStack::readFrames(const RegionXu64& region, const RegionXu64& frameRegion, DataType type, int32_t first,
                              int32_t last, uint8_t* dst)
{
    const Indexer dstIndexer(region.size(), type);
    std::vector<uint8_t> scratch(frameRegion.elementCount() * type.byteCount(), 0);
    const uint64_t frameOffset = region.origin()[m_idxNewDimension];
    for (int32_t i = first; i <= last; ++i)
    {
        m_src->frame(frameOffset + static_cast<uint64_t>(i))->readRegion(frameRegion, scratch.data());
        InternalRegionCopier(extractCopyRegion(region, m_idxNewDimension, static_cast<size_t>(i)), dstIndexer)
            .copy(scratch.data(), dst);
    }
}

void AdapterStack::readRegion(const RegionXu64& region, void* dst)
{
    if (region.dimensionCount() != m_shape.size() || !RegionXu64::createFullRegion(m_shape).contains(region))
        throw InvalidArgument("Region out of bound");
    if (!m_src->support(MultiImageCapability::READ))
        return ImageView::readRegion(region, dst);
    const DataType type = dataType();
    const int32_t frameCount = static_cast<int32_t>(region.size()[m_idxNewDimension]);
    if (frameCount == 0)
        return;
    const RegionXu64 frameRegion = extractFrameRegion(region, m_idxNewDimension);
    auto* out = static_cast<uint8_t*>(dst);
    if (!m_canActiveParallelAccess)
        return readFrames(region, frameRegion, type, 0, frameCount - 1, out);

    std::vector<std::array<int32_t, 2>> ranges;
    const int32_t rangeCount = distributeFrameToThread(m_threadCount, frameCount, ranges);
    std::exception_ptr failure;
    std::mutex failureMutex;
#pragma omp parallel for num_threads(rangeCount)
    for (int32_t r = 0; r < rangeCount; ++r)
    {
        try
        {
            readFrames(region, frameRegion, type, ranges[static_cast<size_t>(r)][0], ranges[static_cast<size_t>(r)][1],
                       out);
        }
        catch (...)
        {
            std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void AdapterStack::writeRegion(const RegionXu64& region, const void* src)
{
    if (!m_src->support(MultiImageCapability::READ))
        return ImageView::writeRegion(region, src);
    const DataType type = dataType();
    const uint64_t frameOffset = region.origin()[m_idxNewDimension];
    const uint64_t frameCount = region.size()[m_idxNewDimension];
    const RegionXu64 frameRegion = extractFrameRegion(region, m_idxNewDimension);
    const Indexer srcIndexer(region.size(), type);
    std::vector<uint8_t> scratch(frameRegion.elementCount() * type.byteCount(), 0);
    for (uint64_t i = 0; i < frameCount; ++i)
    {
        InternalRegionCopier(srcIndexer, extractCopyRegion(region, m_idxNewDimension, i))
            .copy(static_cast<const uint8_t*>(src), scratch.data());
        m_src->frame(frameOffset + i)->writeRegion(frameRegion, scratch.data());
    }
}

void AdapterStack::setProperties(std::shared_ptr<const ImageProperties> properties)
{
    if (!properties)
        throw InvalidArgument("Properties cannot be null.");
    m_propertyMap = std::make_shared<ImageProperties>(*properties);
}

void AdapterStack::setMetadata(std::shared_ptr<MetadataNode>)
{
    throw Error("Metadata can't be modified");
}

} // namespace datalace
