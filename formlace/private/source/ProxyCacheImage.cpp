#include <formlace/ProxyCacheImage.h>

#include <formlace/FileHandlerManager.h>
#include <formlace/Formlace.h>
#include <formlace/InternalLogger.h>

#include <datalace/Exception.h>
#include <datalace/RegionX.h>

#include <fmt/format.h>

#include <vector>

namespace formlace
{

namespace
{

// Origin, tiling, parallel access: the extensions a proxy keeps of its file's image.
const std::vector<size_t> supportedExtensions = {3, 1, 2};

// Empties the current image when the scope ends, whatever happened.
struct CurrentImageReset
{
    std::shared_ptr<datalace::ImageView>& image;
    ~CurrentImageReset() { image.reset(); }
};

} // namespace

ProxyCacheImage::ProxyCacheImage(const std::string& fileName)
    : m_fileName(fileName)
{
    FileHandlerLockGuard permit;
    CurrentImageReset reset{m_currentImage};
    openImage();
    m_shape = m_currentImage->shape();
    m_dataType = m_currentImage->dataType();
    // An image without properties gets those of its data type, so that stacks can read them.
    auto properties = m_currentImage->properties();
    m_properties = properties ? properties->clone() : datalace::ImageProperties::fromDataType(m_dataType);
    if (auto metadata = m_currentImage->metadata())
        m_metadata = metadata->clone();
    checkAndRegisterExtensions(m_currentImage);
}

void ProxyCacheImage::openImage()
{
    auto image = std::dynamic_pointer_cast<datalace::ImageView>(formlace::openView(m_fileName));
    if (!image)
        throw datalace::Error(fmt::format("file \"{0}\" is not an image", m_fileName));
    m_currentImage = std::move(image);
}

void ProxyCacheImage::checkAndRegisterExtensions(const std::shared_ptr<datalace::ImageView>& image)
{
    for (size_t id : supportedExtensions)
    {
        try
        {
            m_extensions.emplace(id, image->extension(id));
        }
        catch (const datalace::Error&)
        {
            FORMLACE_LOG_INFO("Extension {0} not found", id);
        }
    }
}

std::shared_ptr<datalace::Extension> ProxyCacheImage::extension(size_t id)
{
    auto found = m_extensions.find(id);
    if (found == m_extensions.end())
        throw datalace::Error(fmt::format("Extension {0} not found", id));
    return found->second;
}

datalace::ImageCapabilitySet ProxyCacheImage::capabilities() const
{
    return datalace::ImageCapabilitySet(datalace::ImageCapability::READ);
}

void ProxyCacheImage::readRegion(const datalace::RegionXu64& region, void* dst)
{
    FileHandlerLockGuard permit;
    CurrentImageReset reset{m_currentImage};
    openImage();
    m_currentImage->readRegion(region, dst);
}

size_t ProxyCacheImage::bufferSize()
{
    return datalace::RegionXu64::createFullRegion(m_shape).elementCount() * m_dataType.byteCount();
}

} // namespace formlace
