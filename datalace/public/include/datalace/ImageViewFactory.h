#pragma once

#include <datalace/ImageType.h>
#include <datalace/ImageView.h>
#include <datalace/MultiImageView.h>
#include <datalace/property/ImageInterpretation.h>
#include <datalace/RandomAccess.h>
#include <datalace/ViewTools.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace datalace
{

// Where new image views come from. Properties, when given, must fit the shape and type.
class ImageViewFactory
{
public:
    ImageViewFactory() = delete;
    ImageViewFactory(const ImageViewFactory&) = delete;
    ImageViewFactory& operator=(const ImageViewFactory&) = delete;

    // A zero-filled image in memory.
    static std::shared_ptr<ImageView> allocate(const VectorXu64& shape, DataType type,
                                               std::shared_ptr<ImageProperties> properties,
                                               std::shared_ptr<MetadataNode> metadata);
    static std::shared_ptr<ImageView> allocate(const VectorXu64& shape, DataType type);
    // The caller's buffer as an image, neither copied nor owned.
    static std::shared_ptr<ImageView> fromBuffer(const VectorXu64& shape, DataType type, void* buffer,
                                                 size_t bufferSize, std::shared_ptr<ImageProperties> properties,
                                                 std::shared_ptr<MetadataNode> metadata);
    static std::shared_ptr<ImageView> fromBuffer(const VectorXu64& shape, DataType type, void* buffer,
                                                 size_t bufferSize);
    // One value (copied; empty for zero bytes) for every element.
    static std::shared_ptr<ImageView> uniform(const VectorXu64& shape, DataType type, void* value,
                                              std::shared_ptr<ImageProperties> properties,
                                              std::shared_ptr<const MetadataNode> metadata);
    static std::shared_ptr<ImageView> uniform(const VectorXu64& shape, DataType type, void* value);
    // A zero-filled image in a new scratch file of `dirPath` (the system's temporary folder by
    // default), created exclusively with mode 0600 and removed with the view.
    static std::shared_ptr<ImageView> createOnDisk(const std::string& dirPath, const VectorXu64& shape, DataType type,
                                                   std::shared_ptr<ImageProperties> properties,
                                                   std::shared_ptr<MetadataNode> metadata);
    static std::shared_ptr<ImageView> createOnDisk(const std::string& dirPath, const VectorXu64& shape, DataType type);
    static std::shared_ptr<ImageView> createOnDisk(const VectorXu64& shape, DataType type,
                                                   std::shared_ptr<ImageProperties> properties,
                                                   std::shared_ptr<MetadataNode> metadata);
    static std::shared_ptr<ImageView> createOnDisk(const VectorXu64& shape, DataType type);
    // The image itself when it gives memory access, else a copy in memory.
    static std::shared_ptr<ImageView> copyInMemory(std::shared_ptr<ImageView> image);
    // A copy in a scratch file.
    static std::shared_ptr<ImageView> copyOnDisk(std::shared_ptr<ImageView> image, const std::string& dirPath);
    static std::shared_ptr<ImageView> copyOnDisk(std::shared_ptr<ImageView> image);
    // The accessor's bytes (from byte 0, FORTRAN order by default) as an image, not copied.
    static std::shared_ptr<ImageView> fromRandomAccess(std::shared_ptr<RandomAccess> accessor, MemoryLayout layout,
                                                       const VectorXu64& shape, DataType type,
                                                       std::shared_ptr<ImageProperties> properties,
                                                       std::shared_ptr<const MetadataNode> metadata);
    static std::shared_ptr<ImageView> fromRandomAccess(std::shared_ptr<RandomAccess> accessor, MemoryLayout layout,
                                                       const VectorXu64& shape, DataType type);
    static std::shared_ptr<ImageView> fromRandomAccess(std::shared_ptr<RandomAccess> accessor, const VectorXu64& shape,
                                                       DataType type, std::shared_ptr<ImageProperties> properties,
                                                       std::shared_ptr<const MetadataNode> metadata);
    static std::shared_ptr<ImageView> fromRandomAccess(std::shared_ptr<RandomAccess> accessor, const VectorXu64& shape,
                                                       DataType type);
    // The view's data answering other properties (a copy of the view's when none) and metadata
    // (none when none).
    static std::shared_ptr<ImageView> fromImageView(std::shared_ptr<ImageView> view,
                                                    std::shared_ptr<const ImageProperties> properties,
                                                    std::shared_ptr<const MetadataNode> metadata);

    // The frames side by side along a new last axis of unknown interpretation (lazy). Empty
    // for a multi-image without frames; frames must agree in shape and type.
    static std::shared_ptr<ImageView> stack(std::shared_ptr<MultiImageView> view);
    // The new axis takes `newDimension`, placed where that dimension falls among the frames'
    // axes. `threadCount` bounds parallel reads (0: the OpenMP maximum).
    static std::shared_ptr<ImageView> stack(std::shared_ptr<MultiImageView> view, ImageDimension newDimension);
    static std::shared_ptr<ImageView> stack(std::shared_ptr<MultiImageView> view, ImageDimension newDimension,
                                            size_t threadCount);
    // Scalar frames of one shape and type as the components of vector samples.
    static std::shared_ptr<ImageView> interlace(std::shared_ptr<MultiImageView> multiView);
    static std::shared_ptr<ImageView> interlace(std::shared_ptr<MultiImageView> multiView,
                                                ImageInterpretation newInterpretation, bool hasAlpha);
    // The same samples described with other axes.
    static std::shared_ptr<ImageView> reinterpret(std::shared_ptr<ImageView> image, ImageType newImageType);
    // The image's axes, named in storage order by `dimensionsList`, shown in canonical order.
    static std::shared_ptr<ImageView> reinterpretAxes(std::shared_ptr<ImageView> image,
                                                      const ImageDimension* dimensionsList, size_t count);
    static std::shared_ptr<ImageView> reinterpretAxes(std::shared_ptr<ImageView> image,
                                                      std::initializer_list<ImageDimension> dimensionsList);
};

} // namespace datalace
