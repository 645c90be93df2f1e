#include <datalace/view/ViewOriginExtensionNode.h>

#include <datalace/Exception.h>
#include <datalace/UidGenerator.h>

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

namespace datalace
{

namespace
{

constexpr size_t kOriginCount = 7;

const char* originName(ViewDataOrigin origin)
{
    switch (origin)
    {
    case ViewDataOrigin::CPU_MEMORY:
        return "CPU_MEMORY";
    case ViewDataOrigin::DRIVE:
        return "DRIVE";
    case ViewDataOrigin::GPU_MEMORY:
        return "GPU_MEMORY";
    case ViewDataOrigin::NETWORK:
        return "NETWORK";
    case ViewDataOrigin::GENERATED:
        return "GENERATED";
    case ViewDataOrigin::COMPOSITE:
        return "COMPOSITE";
    default:
        return "UNKNOWN";
    }
}

// Counter slot of an origin; values outside the enumeration count as UNKNOWN.
size_t slot(ViewDataOrigin origin)
{
    const auto value = static_cast<size_t>(origin);
    return value < kOriginCount ? value : 0;
}

} // namespace

std::string ViewOriginExtension::toString() const
{
    return fmt::format("parent count: {}, origin: {}", parentCount(), originName(dataOrigin()));
}

ViewOriginExtensionNode::ViewOriginExtensionNode()
    : m_uid(UidGenerator::UNDEFINED_UID)
    , m_origin(ViewDataOrigin::UNKNOWN)
    , m_name("Missing")
    , m_counterForEachOrigin(kOriginCount, 0)
{
}

ViewOriginExtensionNode::ViewOriginExtensionNode(const std::string& name, ViewDataOrigin origin)
    : m_uid(UidGenerator::generate())
    , m_origin(origin)
    , m_name(name)
    , m_counterForEachOrigin(kOriginCount, 0)
{
}

ViewOriginExtensionNode::ViewOriginExtensionNode(const std::string& name)
    : ViewOriginExtensionNode(name, ViewDataOrigin::UNKNOWN)
{
}

ViewOriginExtensionNode::ViewOriginExtensionNode(const std::string& name, std::shared_ptr<View> parent)
    : ViewOriginExtensionNode(name, ViewDataOrigin::UNKNOWN)
{
    addViewParent(std::move(parent));
}

std::shared_ptr<ViewOriginExtension> ViewOriginExtensionNode::parent(size_t index) const
{
    if (index >= m_listParents.size())
        throw Error("index out of range");
    return m_listParents[index];
}

void ViewOriginExtensionNode::addViewParent(std::shared_ptr<View> view)
{
    std::shared_ptr<ViewOriginExtension> node;
    try
    {
        node = view->viewOrigin();
    }
    catch (const Error&)
    {
        node = std::make_shared<ViewOriginExtensionNode>();
    }
    ++m_counterForEachOrigin[slot(node->dataOrigin())];
    m_listParents.push_back(std::move(node));
    updateOrigin();
}

void ViewOriginExtensionNode::removeParent(size_t index)
{
    if (index >= m_listParents.size())
        throw Error("Idx is out of bounds");
    --m_counterForEachOrigin[slot(m_listParents[index]->dataOrigin())];
    m_listParents.erase(m_listParents.begin() + static_cast<std::ptrdiff_t>(index));
    updateOrigin();
}

void ViewOriginExtensionNode::updateOrigin()
{
    size_t nonZero = 0;
    size_t last = 0;
    for (size_t i = 0; i < kOriginCount; ++i)
        if (m_counterForEachOrigin[i] != 0)
        {
            ++nonZero;
            last = i;
        }
    if (nonZero == 0)
        m_origin = ViewDataOrigin::UNKNOWN;
    else if (nonZero == 1)
        m_origin = static_cast<ViewDataOrigin>(last);
    else
        m_origin = ViewDataOrigin::COMPOSITE;
}

bool ViewAncestors::listAncestors(std::shared_ptr<View> view, std::set<uint64_t>& ids)
{
    std::shared_ptr<ViewOriginExtension> node;
    try
    {
        node = view->viewOrigin();
    }
    catch (const Error&)
    {
        return false;
    }
    return listAncestors(node, ids);
}

bool ViewAncestors::listAncestors(const std::shared_ptr<ViewOriginExtension>& node, std::set<uint64_t>& ids)
{
    if (node->uid() == UidGenerator::UNDEFINED_UID)
        return false;
    ids.insert(node->uid());
    bool complete = true;
    for (size_t i = 0; i < node->parentCount() && complete; ++i)
        complete = listAncestors(node->parent(i), ids);
    return complete;
}

CommonAncestorStatus DependencyGraph::hasCommonAncestor(std::shared_ptr<View> a, std::shared_ptr<View> b)
{
    std::set<uint64_t> idsA;
    std::set<uint64_t> idsB;
    const bool completeA = ViewAncestors::listAncestors(std::move(a), idsA);
    const bool completeB = ViewAncestors::listAncestors(std::move(b), idsB);
    std::vector<uint64_t> common;
    std::set_intersection(idsA.begin(), idsA.end(), idsB.begin(), idsB.end(), std::back_inserter(common));
    if (!common.empty())
        return CommonAncestorStatus::SHARE_ANCESTOR;
    return completeA && completeB ? CommonAncestorStatus::SHARE_NO_ANCESTOR : CommonAncestorStatus::UNDETERMINED;
}

} // namespace datalace
