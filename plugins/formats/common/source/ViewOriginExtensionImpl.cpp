#include <formlace/plugin/ViewOriginExtensionImpl.h>

#include <datalace/Exception.h>
#include <datalace/UidGenerator.h>

namespace formlace
{

ViewOriginExtensionImpl::ViewOriginExtensionImpl(const std::string& name, datalace::ViewDataOrigin origin)
    : m_uid(datalace::UidGenerator::generate())
    , m_origin(origin)
    , m_name(name)
    , m_counterForEachOrigin(VIEW_DATA_ORIGIN_COUNT, 0)
{
}

ViewOriginExtensionImpl::ViewOriginExtensionImpl(const std::string& name, std::shared_ptr<datalace::View> parent)
    : ViewOriginExtensionImpl(name, datalace::ViewDataOrigin::UNKNOWN)
{
    if (!parent)
        throw datalace::Error("Parent view cannot be null");
    addViewParent(parent);
}

ViewOriginExtensionImpl::ViewOriginExtensionImpl(const std::string& name,
                                                 const std::vector<std::shared_ptr<datalace::View>>& parents)
    : ViewOriginExtensionImpl(name, datalace::ViewDataOrigin::UNKNOWN)
{
    for (const auto& parent : parents)
    {
        if (!parent)
            throw datalace::Error("Parent view cannot be null");
        addViewParent(parent);
    }
}

std::shared_ptr<datalace::ViewOriginExtension> ViewOriginExtensionImpl::parent(size_t index) const
{
    if (index >= m_parentList.size())
        throw datalace::Error("Index out of bound");
    return m_parentList[index];
}

void ViewOriginExtensionImpl::addViewParent(const std::shared_ptr<datalace::View>& view)
{
    auto origin = view->viewOrigin();
    const auto slot = static_cast<size_t>(origin->dataOrigin());
    ++m_counterForEachOrigin[slot < VIEW_DATA_ORIGIN_COUNT ? slot : 0];
    m_parentList.push_back(origin);
    updateOrigin();
}

void ViewOriginExtensionImpl::updateOrigin()
{
    m_origin = datalace::ViewDataOrigin::UNKNOWN;
    bool found = false;
    for (size_t value = 0; value < VIEW_DATA_ORIGIN_COUNT; ++value)
    {
        if (m_counterForEachOrigin[value] == 0)
            continue;
        if (found)
        {
            m_origin = datalace::ViewDataOrigin::COMPOSITE;
            return;
        }
        m_origin = static_cast<datalace::ViewDataOrigin>(value);
        found = true;
    }
}

} // namespace formlace
