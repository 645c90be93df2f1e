#pragma once

#include <formlace/ProxyCacheImage.h>

#include <datalace/MultiImageView.h>
#include <datalace/ViewOriginExtension.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace formlace
{

// The origin of a view combining several parents under one name: the parents' common data
// origin, COMPOSITE when they differ, UNKNOWN without parent.
class AggregateViewOrigin : public datalace::ViewOriginExtension
{
public:
    AggregateViewOrigin(const std::string& displayName,
                        const std::vector<std::shared_ptr<datalace::ViewOriginExtension>>& parents);

    uint64_t uid() const override { return m_uid; }
    size_t parentCount() const override { return m_parents.size(); }
    // Error "Index out of bound" past the last parent.
    std::shared_ptr<datalace::ViewOriginExtension> parent(size_t index) const override;
    datalace::ViewDataOrigin dataOrigin() const override { return m_dataOrigin; }
    std::string displayName() const override { return m_displayName; }

private:
    std::vector<std::shared_ptr<datalace::ViewOriginExtension>> m_parents;
    uint64_t m_uid;
    datalace::ViewDataOrigin m_dataOrigin;
    std::string m_displayName;
};

// The origin of a view that tells none.
class UndefinedViewOrigin : public datalace::ViewOriginExtension
{
public:
    uint64_t uid() const override;
    size_t parentCount() const override { return 0; }
    std::shared_ptr<datalace::ViewOriginExtension> parent(size_t) const override { return nullptr; }
    datalace::ViewDataOrigin dataOrigin() const override { return datalace::ViewDataOrigin::UNKNOWN; }
    std::string displayName() const override { return "UNDEFINED"; }
};

// A read-only multi-image with one proxy image per file, in the given order. Building it
// opens each file once, one at a time.
class FileStackView : public datalace::MultiImageView
{
public:
    template <typename Container>
    explicit FileStackView(const Container& fileNames)
        : m_fileNames(fileNames.begin(), fileNames.end())
    {
        build();
    }

    // 3 is the stack's origin; other ids are refused.
    std::shared_ptr<datalace::Extension> extension(size_t id) override;
    datalace::MultiImageCapabilitySet capabilities() const override;
    size_t frameCount() const override { return m_fileNames.size(); }
    // Error "Index out of range" past the last frame.
    std::shared_ptr<datalace::ImageView> frame(size_t index) override;
    std::shared_ptr<const datalace::MetadataNode> metadata() const override { return nullptr; }

    // Probes file `index` anew and makes its proxy the frame.
    std::shared_ptr<ProxyCacheImage> openFile(size_t index);

private:
    void build();

    std::vector<std::string> m_fileNames;
    std::vector<std::shared_ptr<ProxyCacheImage>> m_frames;
    std::shared_ptr<AggregateViewOrigin> m_origin;
};

} // namespace formlace
