#pragma once

#include <boost/interprocess/sync/interprocess_semaphore.hpp>

#include <memory>
#include <mutex>

namespace formlace
{

// The process-wide limit of 64 image files held open by proxy images at once.
class FileHandlerManager
{
public:
    static constexpr unsigned PERMITS = 64;

    static std::shared_ptr<FileHandlerManager> instance();

    // Waits for a free permit and takes it.
    void request();
    void release();

private:
    FileHandlerManager();
    static void instanciate();

    boost::interprocess::interprocess_semaphore m_semaphore;

    static std::shared_ptr<FileHandlerManager> s_instance;
    static std::once_flag s_instanceFlag;
};

// Holds one permit for its lifetime.
class FileHandlerLockGuard
{
public:
    FileHandlerLockGuard();
    ~FileHandlerLockGuard();
    FileHandlerLockGuard(const FileHandlerLockGuard&) = delete;
    FileHandlerLockGuard& operator=(const FileHandlerLockGuard&) = delete;
};

} // namespace formlace
