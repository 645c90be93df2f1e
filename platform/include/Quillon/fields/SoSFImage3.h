#pragma once
#include <Quillon/SbVec3s.h>
#include <Quillon/fields/SoSFImage.h>
#include <Quillon/fields/SoSubField.h>

#include <vector>

// Three-dimensional image: size, components per texel (1 to 4) and sample type, x fastest. In
// scene files: "width height depth components type" then the samples in decimal.
class SoSFImage3 : public SoSField
{
public:
  enum CopyPolicy
  {
    COPY,               // the samples are copied
    NO_COPY,            // the caller's memory is used; it must outlive the field
    NO_COPY_AND_DELETE, // the field takes the memory (allocated with new[]) and deletes it
    NO_COPY_AND_FREE    // the field takes the memory (allocated with malloc) and frees it
  };

  SoSFImage3() = default;
  ~SoSFImage3() override;
  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void* createInstance() { return new SoSFImage3; }
  static void initClass();
  static void exitClass();

  // Null samples give zeros.
  void setValue(const SbVec3s& size, int numComponents, SoSFImage::DataType type, const void* samples,
                CopyPolicy copy = COPY);
  void setValue(const SbVec3s& size, int numComponents, const unsigned char* samples, CopyPolicy copy = COPY)
  {
    setValue(size, numComponents, SoSFImage::UNSIGNED_BYTE, samples, copy);
  }
  // Samples, null when the image is empty.
  const void* getValue(SbVec3s& size, int& numComponents, SoSFImage::DataType& type) const;
  const unsigned char* getValue(SbVec3s& size, int& numComponents) const;
  size_t getByteCount() const;
  SoSFImage3& operator=(const SoSFImage3& other);

  SbBool isSame(const SoField& other) const override;
  void copyFrom(const SoField& other) override;
  SbBool readValue(SoInput* in) override;
  void writeValue(SoOutput* out) const override;

private:
  void releaseOwned();
  const unsigned char* data() const { return m_external ? m_external : m_bytes.data(); }
  static SoType s_classTypeId;
  SbVec3s m_size{0, 0, 0};
  int m_components = 0;
  SoSFImage::DataType m_type = SoSFImage::UNSIGNED_BYTE;
  std::vector<unsigned char> m_bytes;
  const unsigned char* m_external = nullptr;
  CopyPolicy m_policy = COPY;
};
