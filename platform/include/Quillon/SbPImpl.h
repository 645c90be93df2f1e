#pragma once
// Base of the hidden implementation objects of public classes: reference counted, and
// knowing the public object it serves.

#include <Quillon/SoRefCounter.h>

template <class Public>
class SbPImpl : public SoRefCounter
{
public:
  SbPImpl(const SbPImpl&) = delete;
  SbPImpl& operator=(const SbPImpl&) = delete;

  Public* getPublic() const { return m_public; }

protected:
  explicit SbPImpl(Public* publicObject) : m_public(publicObject) {}
  ~SbPImpl() override = default;

private:
  Public* m_public;
};
