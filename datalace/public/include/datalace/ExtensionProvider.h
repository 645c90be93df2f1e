#pragma once

#include <datalace/ParallelAccessExtension.h>
#include <datalace/TilingInfoExtension.h>
#include <datalace/ViewOriginExtension.h>

namespace datalace
{

// Typed views of an extension: empty when it is empty or of another type.
class ExtensionProvider
{
public:
    ExtensionProvider() = delete;

    static std::shared_ptr<TilingInfoExtension> toTilingInfo(std::shared_ptr<Extension> extension);
    static std::shared_ptr<ParallelAccessExtension> toParallelAccess(std::shared_ptr<Extension> extension);
    static std::shared_ptr<ViewOriginExtension> toViewOrigin(std::shared_ptr<Extension> extension);
};

} // namespace datalace
