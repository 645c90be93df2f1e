#pragma once

#include <cstddef>
#include <memory>

namespace datalace
{

// An optional facet of a view, looked up by its numeric identifier. Shared between the view
// and every caller that asked for it; it stays valid after the view is released.
class Extension
{
public:
    virtual ~Extension();
};

class ViewOriginExtension;

// Root of every view kind (images, multi-images, data frames, tensors); always held by
// std::shared_ptr.
class View
{
public:
    virtual ~View();

    // The default answers nothing: Error "extension not supported".
    virtual std::shared_ptr<Extension> extension(size_t id);

    // extension(T::EXTENSION_ID) as a T; empty when the answer is empty or of another type.
    template <typename T>
    std::shared_ptr<T> extension()
    {
        return std::dynamic_pointer_cast<T>(extension(T::EXTENSION_ID));
    }

    // Extension 3; Error "no available origin info" when it is empty or of another type.
    std::shared_ptr<ViewOriginExtension> viewOrigin();
};

} // namespace datalace
