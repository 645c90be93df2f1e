#include <formlace/FileHandlerManager.h>

#include <formlace/InternalLogger.h>

#include <boost/interprocess/exceptions.hpp>

namespace formlace
{

std::shared_ptr<FileHandlerManager> FileHandlerManager::s_instance;
std::once_flag FileHandlerManager::s_instanceFlag;

FileHandlerManager::FileHandlerManager()
    : m_semaphore(PERMITS)
{
}

void FileHandlerManager::instanciate()
{
    s_instance.reset(new FileHandlerManager());
}

std::shared_ptr<FileHandlerManager> FileHandlerManager::instance()
{
    std::call_once(s_instanceFlag, instanciate);
    return s_instance;
}

void FileHandlerManager::request()
{
    m_semaphore.wait();
}

void FileHandlerManager::release()
{
    m_semaphore.post();
}

FileHandlerLockGuard::FileHandlerLockGuard()
{
    FileHandlerManager::instance()->request();
}

FileHandlerLockGuard::~FileHandlerLockGuard()
{
    try
    {
        FileHandlerManager::instance()->release();
    }
    catch (const boost::interprocess::interprocess_exception&)
    {
        FORMLACE_LOG_INFO("FileHandlerLockGuard: release failed");
    }
}

} // namespace formlace
