#include <formlace/plugin/ExtensionRegister.h>

#include <datalace/Exception.h>

#include <fmt/format.h>

namespace formlace
{

void ExtensionRegister::add(uint64_t id, std::shared_ptr<datalace::Extension> extension)
{
    m_extensionsById.emplace(id, std::move(extension));
}

std::shared_ptr<datalace::Extension> ExtensionRegister::extensionFromId(uint64_t id) const
{
    auto found = m_extensionsById.find(id);
    if (found == m_extensionsById.end())
        throw datalace::Error(fmt::format("Extension {0} not found", id));
    return found->second;
}

} // namespace formlace
