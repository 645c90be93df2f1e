#pragma once

#include <datalace/View.h>

#include <map>
#include <memory>

namespace datalace
{

// The extensions of one view by identifier, filled by its constructor and fixed afterwards.
class ExtensionRegister
{
public:
    bool has(size_t id) const { return m_extensionsById.count(id) != 0; }
    // An identifier registered twice keeps its first extension.
    void add(size_t id, std::shared_ptr<Extension> extension) { m_extensionsById.emplace(id, std::move(extension)); }
    // Error "Extension <id> not found" for an identifier that is not registered.
    std::shared_ptr<Extension> extensionFromId(size_t id) const;

private:
    std::map<size_t, std::shared_ptr<Extension>> m_extensionsById;
};

} // namespace datalace
