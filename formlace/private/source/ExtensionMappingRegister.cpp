#include <formlace/ExtensionMappingRegister.h>

#include <datalace/Exception.h>

#include <locale>

namespace formlace
{

std::shared_ptr<ExtensionMappingRegister> ExtensionMappingRegister::s_instance;
std::once_flag ExtensionMappingRegister::s_instanceFlag;

namespace
{

std::string lowerCased(const std::string& text)
{
    const std::locale locale;
    std::string result = text;
    for (char& c : result)
        c = std::tolower(c, locale);
    return result;
}

} // namespace

void ExtensionMappingRegister::instanciate()
{
    s_instance = std::make_shared<ExtensionMappingRegister>();
}

std::shared_ptr<ExtensionMappingRegister> ExtensionMappingRegister::instance()
{
    std::call_once(s_instanceFlag, instanciate);
    return s_instance;
}

void ExtensionMappingRegister::add(const std::string& extension, const std::string& format)
{
    m_mapping.emplace(lowerCased(extension), format);
}

std::string ExtensionMappingRegister::format(const std::string& extension) const
{
    auto found = m_mapping.find(lowerCased(extension));
    if (found == m_mapping.end())
        throw datalace::Error("Unregistered extension");
    return found->second;
}

} // namespace formlace
