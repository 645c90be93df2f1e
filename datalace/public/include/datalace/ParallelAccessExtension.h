#pragma once

#include <datalace/View.h>
#include <datalace/ViewCapabilities.h>

#include <string>

namespace datalace
{

class ImageView;

// Extension 2: which concurrent calls a view tolerates.
class ParallelAccessExtension : public Extension
{
public:
    static constexpr size_t EXTENSION_ID = 2;
    static std::shared_ptr<ParallelAccessExtension> cast(const std::shared_ptr<Extension>& extension);

    virtual ParallelAccessCapabilitySet capabilities() const = 0;

    bool support(ParallelAccessCapabilitySet flags) const { return capabilities().has(flags); }
    // "(THREAD_SAFE|PARALLEL_TILE_READ|PARALLEL_TILE_WRITE|PARALLEL_READ|PARALLEL_WRITE)".
    std::string toString() const;
};

class ParallelAccessExtensionImpl : public ParallelAccessExtension
{
public:
    explicit ParallelAccessExtensionImpl(ParallelAccessCapabilitySet flags);
    ParallelAccessCapabilitySet capabilities() const override { return m_capability; }

    // The flags of the image's extension 2; the empty set when it has none.
    static ParallelAccessCapabilitySet getCapabilitiesFromImage(std::shared_ptr<ImageView> image);

private:
    ParallelAccessCapabilitySet m_capability;
};

} // namespace datalace
