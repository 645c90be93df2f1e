#include <formlace/StackWriter.h>

#include <formlace/Formlace.h>

#include <datalace/Exception.h>
#include <datalace/MultiImageViewFactory.h>

#include <functional>
#include <string>

namespace formlace
{

namespace
{

// "<prefix><run of '%'><suffix>": the names of a numbered series.
class OutputPattern
{
public:
    explicit OutputPattern(const std::string& pattern)
    {
        const size_t start = pattern.find('%');
        if (start == std::string::npos)
            throw datalace::InvalidArgument("Invalid output file pattern");
        const size_t end = pattern.find_first_not_of('%', start);
        if (end == std::string::npos || pattern.find('%', end) != std::string::npos ||
            pattern.find('\n') != std::string::npos)
            throw datalace::InvalidArgument("Invalid output file pattern");
        m_prefix = pattern.substr(0, start);
        m_width = end - start;
        m_suffix = pattern.substr(end);
    }

    std::string name(size_t index) const
    {
        std::string number = std::to_string(index);
        if (number.size() < m_width)
            number.insert(0, m_width - number.size(), '0');
        return m_prefix + number + m_suffix;
    }

private:
    std::string m_prefix;
    size_t m_width = 0;
    std::string m_suffix;
};

using FrameWrite = std::function<void(std::shared_ptr<datalace::ImageView>, const std::string&)>;

void writeFrames(const std::shared_ptr<datalace::MultiImageView>& frames, const std::string& pattern,
                 const FrameWrite& write)
{
    const OutputPattern names(pattern);
    if (!frames)
        throw datalace::InvalidArgument("Input view cannot be null");
    for (size_t i = 0; i < frames->frameCount(); ++i)
        write(frames->frame(i), names.name(i));
}

std::shared_ptr<datalace::MultiImageView> cutAlongLastAxis(const std::shared_ptr<datalace::ImageView>& image)
{
    if (!image)
        throw datalace::InvalidArgument("Input image cannot be null");
    const size_t dimensions = image->shape().size();
    return datalace::MultiImageViewFactory::unstack(image, dimensions == 0 ? 0 : dimensions - 1);
}

} // namespace

void StackWriter::writeFromPattern(std::shared_ptr<datalace::MultiImageView> frames, const std::string& pattern)
{
    writeFrames(frames, pattern,
                [](std::shared_ptr<datalace::ImageView> view, const std::string& name) { writeView(view, name); });
}

void StackWriter::writeFromPattern(std::shared_ptr<datalace::ImageView> image, const std::string& pattern)
{
    writeFromPattern(cutAlongLastAxis(image), pattern);
}

void StackWriter::writeFromUriPattern(std::shared_ptr<datalace::MultiImageView> frames, const std::string& pattern,
                                      const GeneralOptions& options)
{
    writeFrames(frames, pattern, [&options](std::shared_ptr<datalace::ImageView> view, const std::string& uri) {
        writeViewToUri(view, uri, options);
    });
}

void StackWriter::writeFromUriPattern(std::shared_ptr<datalace::ImageView> image, const std::string& pattern,
                                      const GeneralOptions& options)
{
    writeFromUriPattern(cutAlongLastAxis(image), pattern, options);
}

} // namespace formlace
