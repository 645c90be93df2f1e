#include <Quillon/SoRefCounter.h>

#include <Quillon/SoDebugError.h>

SoRefCounter::~SoRefCounter() = default;

void SoRefCounter::ref() const
{
  m_refCount.fetch_add(1, std::memory_order_relaxed);
}

bool SoRefCounter::decrement(const char* source) const
{
  int count = m_refCount.load(std::memory_order_relaxed);
  do
  {
    if (count <= 0)
    {
      SoDebugError::post(source, "The object has no reference to drop");
      return false;
    }
  } while (!m_refCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel));
  return count == 1;
}

void SoRefCounter::unref() const
{
  if (!decrement("SoRefCounter::unref"))
    return;
  // Destruction changes the object: the const only protects callers' views of it.
  SoRefCounter* self = const_cast<SoRefCounter*>(this);
  if (self->notifyDelete())
    self->destroy();
}

void SoRefCounter::unrefNoDelete() const
{
  decrement("SoRefCounter::unrefNoDelete");
}
