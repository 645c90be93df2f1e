#pragma once
#include <Quillon/SbVec2s.h>
#include <Quillon/fields/SoSubField.h>
#include <vector>

// Image: width, height, components per pixel (1 to 4), then one hexadecimal number per pixel
// in scene files ("2 1 3 0xff0000 0x00ff00").
class SoSFImage : public SoSField
{
public:
  enum CopyPolicy
  {
    COPY,
    NO_COPY
  };
  // Sample types of images (the SbDataType values).
  enum DataType
  {
    UNSIGNED_BYTE = 0,
    UNSIGNED_SHORT = 1,
    UNSIGNED_INT32 = 2,
    SIGNED_BYTE = 4,
    SIGNED_SHORT = 5,
    SIGNED_INT32 = 6,
    FLOAT = 10
  };

  SoSFImage() = default;
  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void* createInstance() { return new SoSFImage; }
  static void initClass();
  static void exitClass();

  // Pixel bytes are copied (NO_COPY keeps the caller's memory, which must outlive the field).
  void setValue(const SbVec2s& size, int numComponents, const unsigned char* bytes, CopyPolicy copy = COPY);
  const unsigned char* getValue(SbVec2s& size, int& numComponents) const;
  SoSFImage& operator=(const SoSFImage& other);

  SbBool isSame(const SoField& other) const override;
  void copyFrom(const SoField& other) override;
  SbBool readValue(SoInput* in) override;
  void writeValue(SoOutput* out) const override;

private:
  const unsigned char* data() const { return m_external ? m_external : m_bytes.data(); }
  size_t byteCount() const { return size_t(m_size[0] > 0 ? m_size[0] : 0) * size_t(m_size[1] > 0 ? m_size[1] : 0) * size_t(m_components); }
  static SoType s_classTypeId;
  SbVec2s m_size;
  int m_components = 0;
  std::vector<unsigned char> m_bytes;
  const unsigned char* m_external = nullptr;
};
