#pragma once
// Handler slot of one error class: callback and data, read and written from any thread.

#include <Quillon/SoError.h>

#include <mutex>

namespace quillon
{
namespace impl
{
class ErrorHandlerSlot
{
public:
  void set(SoErrorCB* cb, void* data)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cb = cb ? cb : &SoError::defaultHandlerCB;
    m_data = cb ? data : nullptr;
  }

  SoErrorCB* get(void*& data) const
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    data = m_data;
    return m_cb;
  }

  SoErrorCB* callback() const
  {
    void* data;
    return get(data);
  }

  void* data() const
  {
    void* data;
    get(data);
    return data;
  }

private:
  mutable std::mutex m_mutex;
  SoErrorCB* m_cb = &SoError::defaultHandlerCB;
  void* m_data = nullptr;
};
} // namespace impl
} // namespace quillon
