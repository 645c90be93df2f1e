#pragma once
// Base of reference-counted objects. The count starts at 0; the object is destroyed by the
// unref() that brings it back to 0, after notifyDelete() agreed. The count is atomic, so
// references may be taken and dropped from any thread.

#include <Quillon/SbBase.h>

#include <atomic>

class SoRefCounter
{
public:
  void ref() const;
  // Drops a reference; the last one destroys the object when notifyDelete() returns TRUE.
  // Unref of an object without references posts an error and changes nothing.
  void unref() const;
  // Drops a reference without ever destroying the object.
  void unrefNoDelete() const;
  int getRefCount() const { return m_refCount.load(); }

protected:
  SoRefCounter() = default;
  // A copy is a new object: it starts without references.
  SoRefCounter(const SoRefCounter&) {}
  SoRefCounter& operator=(const SoRefCounter&) { return *this; }
  virtual ~SoRefCounter();

  // Asked when the count reaches 0; FALSE keeps the object alive (its owner deletes it).
  virtual SbBool notifyDelete() { return TRUE; }
  // Destroys the object once notifyDelete() agreed.
  virtual void destroy() { delete this; }

private:
  bool decrement(const char* source) const;

  mutable std::atomic<int> m_refCount{0};
};
