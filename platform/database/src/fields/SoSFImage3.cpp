#include <Quillon/SbDataType.h>
#include <Quillon/SoInput.h>
#include <Quillon/SoOutput.h>
#include <Quillon/fields/SoSFImage3.h>

#include <cstdlib>
#include <cstring>

SoType SoSFImage3::s_classTypeId;

void SoSFImage3::initClass()
{
  if (s_classTypeId.isBad())
    s_classTypeId = quillon::registerFieldType(SoSField::getClassTypeId(), "SFImage3", &createInstance);
}

void SoSFImage3::exitClass()
{
  SoType::removeType("SFImage3");
  s_classTypeId = SoType::badType();
}

SoSFImage3::~SoSFImage3() { releaseOwned(); }

void SoSFImage3::releaseOwned()
{
  if (m_external != nullptr && m_policy == NO_COPY_AND_DELETE)
    delete[] m_external;
  else if (m_external != nullptr && m_policy == NO_COPY_AND_FREE)
    std::free(const_cast<unsigned char*>(m_external));
  m_external = nullptr;
  m_policy = COPY;
}

size_t SoSFImage3::getByteCount() const
{
  size_t texels = 1;
  for (int a = 0; a < 3; ++a)
    texels *= static_cast<size_t>(m_size[a] > 0 ? m_size[a] : 0);
  return texels * static_cast<size_t>(m_components) * SbDataType(static_cast<SbDataType::DataType>(m_type)).getSize();
}

void SoSFImage3::setValue(const SbVec3s& size, int numComponents, SoSFImage::DataType type, const void* samples,
                          CopyPolicy copy)
{
  releaseOwned();
  m_size = size;
  m_components = numComponents < 0 ? 0 : numComponents > 4 ? 4 : numComponents;
  m_type = type;
  m_bytes.clear();
  const auto* bytes = static_cast<const unsigned char*>(samples);
  if (copy != COPY && bytes != nullptr)
  {
    m_external = bytes;
    m_policy = copy;
  }
  else if (bytes != nullptr)
    m_bytes.assign(bytes, bytes + getByteCount());
  else
    m_bytes.assign(getByteCount(), 0);
  valueChanged();
}

const void* SoSFImage3::getValue(SbVec3s& size, int& numComponents, SoSFImage::DataType& type) const
{
  size = m_size;
  numComponents = m_components;
  type = m_type;
  return getByteCount() ? data() : nullptr;
}

const unsigned char* SoSFImage3::getValue(SbVec3s& size, int& numComponents) const
{
  SoSFImage::DataType type;
  return static_cast<const unsigned char*>(getValue(size, numComponents, type));
}

SoSFImage3& SoSFImage3::operator=(const SoSFImage3& other)
{
  if (this != &other)
    setValue(other.m_size, other.m_components, other.m_type, other.getByteCount() ? other.data() : nullptr);
  return *this;
}

SbBool SoSFImage3::isSame(const SoField& other) const
{
  if (other.getTypeId() != getTypeId())
    return FALSE;
  const auto& o = static_cast<const SoSFImage3&>(other);
  return m_size == o.m_size && m_components == o.m_components && m_type == o.m_type &&
         (getByteCount() == 0 || std::memcmp(data(), o.data(), getByteCount()) == 0);
}

void SoSFImage3::copyFrom(const SoField& other)
{
  if (other.isOfType(getClassTypeId()))
    *this = static_cast<const SoSFImage3&>(other);
}

SbBool SoSFImage3::readValue(SoInput* in)
{
  short size[3];
  int components, type;
  if (!in->read(size[0]) || !in->read(size[1]) || !in->read(size[2]) || !in->read(components) || !in->read(type) ||
      size[0] < 0 || size[1] < 0 || size[2] < 0 || components < 0 || components > 4)
    return FALSE;
  const SbDataType dataType(static_cast<SbDataType::DataType>(type));
  if (dataType.getSize() == 0 || type == SbDataType::DOUBLE || type == SbDataType::UNKNOWN)
    return FALSE;
  const size_t samples = size_t(size[0]) * size_t(size[1]) * size_t(size[2]) * size_t(components);
  std::vector<unsigned char> bytes(samples * dataType.getSize());
  for (size_t i = 0; i < samples; ++i)
  {
    double value;
    if (!in->read(value))
      return FALSE;
    dataType.cast(value, &bytes[i * dataType.getSize()]);
  }
  releaseOwned();
  m_size = SbVec3s(size[0], size[1], size[2]);
  m_components = components;
  m_type = static_cast<SoSFImage::DataType>(type);
  m_bytes = std::move(bytes);
  return TRUE;
}

void SoSFImage3::writeValue(SoOutput* out) const
{
  for (int a = 0; a < 3; ++a)
  {
    out->write(m_size[a]);
    out->write(' ');
  }
  out->write(m_components);
  out->write(' ');
  out->write(static_cast<int>(m_type));
  const SbDataType dataType(static_cast<SbDataType::DataType>(m_type));
  const size_t samples = dataType.getSize() ? getByteCount() / dataType.getSize() : 0;
  for (size_t i = 0; i < samples; ++i)
  {
    out->write(' ');
    out->write(dataType.cast<double>(data() + i * dataType.getSize()));
  }
}
