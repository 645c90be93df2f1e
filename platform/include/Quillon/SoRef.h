#pragma once
// Smart reference to a reference-counted object (any type with ref() and unref()): holds one
// reference while it points at the object. Converts to the raw pointer, so it compares with
// pointers, other references and null like a pointer.

template <class T>
class SoRef
{
public:
  SoRef() noexcept = default;
  // Takes a new reference on 'object' (null allowed, as are nullptr and NULL).
  SoRef(T* object) : m_object(object) { acquire(); }
  SoRef(const SoRef& other) : m_object(other.m_object) { acquire(); }
  SoRef(SoRef&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
  // From a reference to a derived type.
  template <class U>
  SoRef(const SoRef<U>& other) : m_object(other.ptr()) { acquire(); }
  ~SoRef() { releaseObject(); }

  SoRef& operator=(const SoRef& other) { return *this = other.m_object; }
  SoRef& operator=(SoRef&& other) noexcept
  {
    if (this != &other)
    {
      releaseObject();
      m_object = other.m_object;
      other.m_object = nullptr;
    }
    return *this;
  }
  // The new object is referenced before the old one is released, so assigning an object
  // that only this reference keeps alive is safe.
  SoRef& operator=(T* object)
  {
    T* old = m_object;
    m_object = object;
    acquire();
    if (old)
      old->unref();
    return *this;
  }

  // Drops the reference (or takes a new object).
  void reset(T* object = nullptr) { *this = object; }

  T* ptr() const noexcept { return m_object; }
  T* operator->() const noexcept { return m_object; }
  T& operator*() const noexcept { return *m_object; }
  operator T*() const noexcept { return m_object; }

private:
  void acquire()
  {
    if (m_object)
      m_object->ref();
  }
  void releaseObject()
  {
    T* old = m_object;
    m_object = nullptr;
    if (old)
      old->unref();
  }

  T* m_object = nullptr;
};
