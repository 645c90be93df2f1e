#pragma once

#include <datalace/View.h>
#include <datalace/ViewOriginExtension.h>

#include <cstdint>
#include <map>
#include <memory>

namespace formlace
{

// The extensions of one extractor by id; an id registered twice keeps its first extension.
class ExtensionRegister
{
public:
    void add(uint64_t id, std::shared_ptr<datalace::Extension> extension);
    // An origin extension goes under id 3.
    template <typename T>
    void add(std::shared_ptr<T> extension)
    {
        add(datalace::ViewOriginExtension::EXTENSION_ID, std::shared_ptr<datalace::Extension>(std::move(extension)));
    }
    // Error "Extension <id> not found".
    std::shared_ptr<datalace::Extension> extensionFromId(uint64_t id) const;

private:
    std::map<uint64_t, std::shared_ptr<datalace::Extension>> m_extensionsById;
};

} // namespace formlace
