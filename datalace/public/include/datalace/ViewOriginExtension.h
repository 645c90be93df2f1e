#pragma once

#include <datalace/View.h>

#include <cstdint>
#include <memory>
#include <string>

namespace datalace
{

enum class ViewDataOrigin : int
{
    UNKNOWN = 0,
    CPU_MEMORY = 1,
    DRIVE = 2,
    GPU_MEMORY = 3,
    NETWORK = 4,
    GENERATED = 5,
    COMPOSITE = 6, // parents of different origins
};

// Extension 3: where a view's data comes from. The nodes form a graph from each view back to
// the views holding data; they never refer to views.
class ViewOriginExtension : public Extension
{
public:
    static constexpr size_t EXTENSION_ID = 3;
    static std::shared_ptr<ViewOriginExtension> cast(const std::shared_ptr<Extension>& extension);

    virtual uint64_t uid() const = 0;
    virtual size_t parentCount() const = 0;
    virtual std::shared_ptr<ViewOriginExtension> parent(size_t index) const = 0;
    virtual ViewDataOrigin dataOrigin() const = 0;
    virtual std::string displayName() const = 0;

    // "parent count: 2, origin: COMPOSITE".
    std::string toString() const;
};

enum class CommonAncestorStatus : int
{
    SHARE_NO_ANCESTOR = 0,
    SHARE_ANCESTOR = 1,
    UNDETERMINED = 2, // part of a graph is missing
};

class DependencyGraph
{
public:
    DependencyGraph() = delete;

    // Whether the two views' ancestor sets (their own ids included) intersect.
    static CommonAncestorStatus hasCommonAncestor(std::shared_ptr<View> a, std::shared_ptr<View> b);
};

} // namespace datalace
