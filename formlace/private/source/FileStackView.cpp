#include <formlace/FileStackView.h>

#include <datalace/Exception.h>
#include <datalace/UidGenerator.h>

#include <random>
#include <set>

namespace formlace
{

namespace
{

uint64_t drawUid()
{
    std::random_device device;
    std::mt19937_64 generator((static_cast<uint64_t>(device()) << 32) ^ device());
    uint64_t uid = generator();
    while (uid == datalace::UidGenerator::UNDEFINED_UID)
        uid = generator();
    return uid;
}

} // namespace

AggregateViewOrigin::AggregateViewOrigin(const std::string& displayName,
                                         const std::vector<std::shared_ptr<datalace::ViewOriginExtension>>& parents)
    : m_parents(parents)
    , m_uid(drawUid())
    , m_dataOrigin(datalace::ViewDataOrigin::UNKNOWN)
    , m_displayName(displayName)
{
    std::set<datalace::ViewDataOrigin> origins;
    for (const auto& parent : m_parents)
        origins.insert(parent->dataOrigin());
    if (origins.size() == 1)
        m_dataOrigin = *origins.begin();
    else if (origins.size() > 1)
        m_dataOrigin = datalace::ViewDataOrigin::COMPOSITE;
}

std::shared_ptr<datalace::ViewOriginExtension> AggregateViewOrigin::parent(size_t index) const
{
    if (index >= m_parents.size())
        throw datalace::Error("Index out of bound");
    return m_parents[index];
}

uint64_t UndefinedViewOrigin::uid() const
{
    return datalace::UidGenerator::UNDEFINED_UID;
}

void FileStackView::build()
{
    m_frames.resize(m_fileNames.size());
    std::vector<std::shared_ptr<datalace::ViewOriginExtension>> parents(m_fileNames.size());
    for (size_t i = 0; i < m_fileNames.size(); ++i)
    {
        auto proxy = openFile(i);
        try
        {
            parents[i] = proxy->viewOrigin();
        }
        catch (const datalace::Error&)
        {
            parents[i] = std::make_shared<UndefinedViewOrigin>();
        }
    }
    m_origin = std::make_shared<AggregateViewOrigin>("FileStackView", parents);
}

std::shared_ptr<ProxyCacheImage> FileStackView::openFile(size_t index)
{
    m_frames.at(index) = std::make_shared<ProxyCacheImage>(m_fileNames.at(index));
    return m_frames[index];
}

std::shared_ptr<datalace::Extension> FileStackView::extension(size_t id)
{
    if (id == datalace::ViewOriginExtension::EXTENSION_ID)
        return m_origin;
    return View::extension(id);
}

datalace::MultiImageCapabilitySet FileStackView::capabilities() const
{
    return datalace::MultiImageCapabilitySet(datalace::MultiImageCapability::READ);
}

std::shared_ptr<datalace::ImageView> FileStackView::frame(size_t index)
{
    if (index >= m_frames.size())
        throw datalace::Error("Index out of range");
    return m_frames[index];
}

} // namespace formlace
