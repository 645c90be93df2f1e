#pragma once

#include <datalace/ViewOriginExtension.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace datalace
{

// The origin node of every view of the library. It shares its parents' nodes, never views.
class ViewOriginExtensionNode : public ViewOriginExtension
{
public:
    // Placeholder of a view without origin information: no id, UNKNOWN, "Missing".
    ViewOriginExtensionNode();
    // A view holding data itself.
    ViewOriginExtensionNode(const std::string& name, ViewDataOrigin origin);
    // A view whose parents come later.
    explicit ViewOriginExtensionNode(const std::string& name);
    // A view derived from `parent`.
    ViewOriginExtensionNode(const std::string& name, std::shared_ptr<View> parent);

    uint64_t uid() const override { return m_uid; }
    size_t parentCount() const override { return m_listParents.size(); }
    // Error "index out of range".
    std::shared_ptr<ViewOriginExtension> parent(size_t index) const override;
    ViewDataOrigin dataOrigin() const override { return m_origin; }
    std::string displayName() const override { return m_name; }

    // A view without origin information becomes a placeholder parent.
    void addViewParent(std::shared_ptr<View> view);
    // Error "Idx is out of bounds".
    void removeParent(size_t index);

private:
    void updateOrigin();

    uint64_t m_uid;
    ViewDataOrigin m_origin;
    std::string m_name;
    std::vector<size_t> m_counterForEachOrigin;
    std::vector<std::shared_ptr<ViewOriginExtension>> m_listParents;
};

class ViewAncestors
{
public:
    ViewAncestors() = delete;

    // Adds the ids of the view's node and its ancestors; false when the walk met a missing
    // node (the ids behind it are not collected).
    static bool listAncestors(std::shared_ptr<View> view, std::set<uint64_t>& ids);

private:
    static bool listAncestors(const std::shared_ptr<ViewOriginExtension>& node, std::set<uint64_t>& ids);
};

} // namespace datalace
