#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace formlace
{

// File extension (lower-cased, without dot) to format name, filled from the plug-ins' extension
// maps while they load; the first registration of an extension stays.
class ExtensionMappingRegister
{
public:
    static std::shared_ptr<ExtensionMappingRegister> instance();

    void add(const std::string& extension, const std::string& format);
    // Error "Unregistered extension".
    std::string format(const std::string& extension) const;

private:
    static void instanciate();

    std::map<std::string, std::string> m_mapping;

    static std::shared_ptr<ExtensionMappingRegister> s_instance;
    static std::once_flag s_instanceFlag;
};

} // namespace formlace
