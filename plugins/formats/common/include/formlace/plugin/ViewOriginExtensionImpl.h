#pragma once

#include <datalace/View.h>
#include <datalace/ViewOriginExtension.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace formlace
{

// The origin of a view made by a plug-in: a leaf with a fixed origin, or the combination of
// its parents' origins (COMPOSITE when they differ, UNKNOWN without parent).
class ViewOriginExtensionImpl : public datalace::ViewOriginExtension
{
public:
    static constexpr size_t VIEW_DATA_ORIGIN_COUNT = 7;

    ViewOriginExtensionImpl(const std::string& name, datalace::ViewDataOrigin origin);
    // Error "Parent view cannot be null" for an empty parent.
    ViewOriginExtensionImpl(const std::string& name, std::shared_ptr<datalace::View> parent);
    ViewOriginExtensionImpl(const std::string& name, const std::vector<std::shared_ptr<datalace::View>>& parents);

    uint64_t uid() const override { return m_uid; }
    size_t parentCount() const override { return m_parentList.size(); }
    // Error "Index out of bound".
    std::shared_ptr<datalace::ViewOriginExtension> parent(size_t index) const override;
    datalace::ViewDataOrigin dataOrigin() const override { return m_origin; }
    std::string displayName() const override { return m_name; }

private:
    void addViewParent(const std::shared_ptr<datalace::View>& view);
    void updateOrigin();

    uint64_t m_uid;
    datalace::ViewDataOrigin m_origin;
    std::string m_name;
    std::vector<std::shared_ptr<datalace::ViewOriginExtension>> m_parentList;
    std::vector<uint64_t> m_counterForEachOrigin;
};

} // namespace formlace
