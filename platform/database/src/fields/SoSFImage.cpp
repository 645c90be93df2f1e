#include <Quillon/fields/SoSFBufferObject.h>
#include <Quillon/fields/SoSFImage.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

SoType SoSFImage::s_classTypeId;

void SoSFImage::initClass()
{
  if (s_classTypeId.isBad())
    s_classTypeId = quillon::registerFieldType(SoSField::getClassTypeId(), "SFImage", &createInstance);
}

void SoSFImage::exitClass()
{
  SoType::removeType("SFImage");
  s_classTypeId = SoType::badType();
}

void SoSFImage::setValue(const SbVec2s& size, int numComponents, const unsigned char* bytes, CopyPolicy copy)
{
  m_size = size;
  m_components = numComponents < 0 ? 0 : numComponents > 4 ? 4 : numComponents;
  m_external = nullptr;
  m_bytes.clear();
  if (copy == NO_COPY)
    m_external = bytes;
  else if (bytes)
    m_bytes.assign(bytes, bytes + byteCount());
  else
    m_bytes.assign(byteCount(), 0);
  valueChanged();
}

const unsigned char* SoSFImage::getValue(SbVec2s& size, int& numComponents) const
{
  size = m_size;
  numComponents = m_components;
  return byteCount() ? data() : nullptr;
}

SoSFImage& SoSFImage::operator=(const SoSFImage& other)
{
  if (this != &other)
    setValue(other.m_size, other.m_components, other.byteCount() ? other.data() : nullptr);
  return *this;
}

SbBool SoSFImage::isSame(const SoField& other) const
{
  if (other.getTypeId() != getTypeId())
    return FALSE;
  const auto& o = static_cast<const SoSFImage&>(other);
  return m_size == o.m_size && m_components == o.m_components &&
         (byteCount() == 0 || std::memcmp(data(), o.data(), byteCount()) == 0);
}

void SoSFImage::copyFrom(const SoField& other)
{
  if (other.isOfType(getClassTypeId()))
    *this = static_cast<const SoSFImage&>(other);
}

SbBool SoSFImage::readValue(SoInput* in)
{
  short width, height;
  int components;
  if (!in->read(width) || !in->read(height) || !in->read(components) || width < 0 || height < 0 ||
      components < 0 || components > 4)
    return FALSE;
  const size_t pixels = size_t(width) * size_t(height);
  // The header alone claims up to 4 GiB: memory grows as pixels arrive, not as announced.
  constexpr size_t initialReserve = size_t(1) << 20;
  std::vector<unsigned char> bytes;
  bytes.reserve(std::min(pixels * size_t(components), initialReserve));
  for (size_t p = 0; p < pixels; ++p)
  {
    unsigned int packed;
    if (!in->read(packed))
      return FALSE;
    // Most significant component first.
    for (int c = 0; c < components; ++c)
      bytes.push_back(static_cast<unsigned char>(packed >> (8 * (components - 1 - c))));
  }
  m_size = SbVec2s(width, height);
  m_components = components;
  m_external = nullptr;
  m_bytes = std::move(bytes);
  return TRUE;
}

void SoSFImage::writeValue(SoOutput* out) const
{
  out->write(m_size[0]);
  out->write(' ');
  out->write(m_size[1]);
  out->write(' ');
  out->write(m_components);
  const size_t pixels = m_components ? byteCount() / size_t(m_components) : 0;
  const unsigned char* bytes = data();
  for (size_t p = 0; p < pixels; ++p)
  {
    unsigned int packed = 0;
    for (int c = 0; c < m_components; ++c)
      packed = (packed << 8) | bytes[p * size_t(m_components) + size_t(c)];
    char text[16];
    std::snprintf(text, sizeof(text), " %#x", packed);
    out->write(text);
  }
}

// Buffer object.

template <>
void SoFieldReference<SoBufferObject>::attach(SoField*, SoBufferObject* buffer)
{
  if (buffer)
    buffer->ref();
}

template <>
void SoFieldReference<SoBufferObject>::detach(SoField*, SoBufferObject* buffer)
{
  if (buffer)
    buffer->unref();
}

SbBool SoSFBufferObject::readValue(SoInput* in)
{
  // Buffers have no text form; an empty value is accepted.
  SbName name;
  return in->read(name, TRUE) && name == "NULL";
}

void SoSFBufferObject::writeValue(SoOutput* out) const
{
  out->write("NULL");
}
