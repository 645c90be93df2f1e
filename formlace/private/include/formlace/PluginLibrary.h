#pragma once

// Binding of the object a plug-in library exports, and the lifetime ties between a plug-in and
// what it makes.

#include <boost/dll/import.hpp>
#include <boost/dll/shared_library.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace formlace
{

// The outcome of binding one role's object of one library.
template <typename Interface>
struct PluginBinding
{
    boost::shared_ptr<Interface> plugin; // empty when the library was skipped
    bool loadFailed = false;             // the library could not be loaded
    bool systemError = false;            // ... and the loader reported a system error
    std::string errorText;
};

// Loads exactly `path` (no name decoration) and binds its object `symbol`. The pointer shares
// a handle of the library, which stays loaded while any copy of the pointer lives.
template <typename Interface>
PluginBinding<Interface> bindPlugin(const boost::filesystem::path& path, const char* symbol)
{
    PluginBinding<Interface> binding;
    boost::dll::shared_library library;
    try
    {
        library.load(path, boost::dll::load_mode::rtld_lazy | boost::dll::load_mode::rtld_local);
    }
    catch (const boost::system::system_error& error)
    {
        binding.loadFailed = true;
        binding.systemError = true;
        binding.errorText = error.what();
        return binding;
    }
    catch (...)
    {
        binding.loadFailed = true;
        return binding;
    }
    if (!library.has(symbol))
        return binding;
    binding.plugin = boost::dll::import<Interface>(library, symbol);
    return binding;
}

// `made` sharing ownership with the plug-in that made it, so that the plug-in's library stays
// loaded while `made` lives; `made` is released before the plug-in.
template <typename T, typename Plugin>
std::shared_ptr<T> tiedToPlugin(std::shared_ptr<T> made, boost::shared_ptr<Plugin> plugin)
{
    if (!made)
        return made;
    struct Holder
    {
        boost::shared_ptr<Plugin> plugin;
        std::shared_ptr<T> made;
    };
    auto holder = std::make_shared<Holder>(Holder{std::move(plugin), made});
    return std::shared_ptr<T>(holder, made.get());
}

} // namespace formlace

// Logs a failed load at critical level from the calling function.
#define FORMLACE_LOG_BINDING_FAILURE(binding, path)                                                 \
    do                                                                                              \
    {                                                                                               \
        if ((binding).systemError)                                                                  \
            FORMLACE_LOG_CRITICAL("Error while loading plugin: {0}. {1}", (path).string(), (binding).errorText); \
        else                                                                                        \
            FORMLACE_LOG_CRITICAL("Fatal error when loading plugin: {0}", (path).string());         \
    } while (false)
