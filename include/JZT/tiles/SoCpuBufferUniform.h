#pragma once
// A whole tile whose voxels all have one value: stores the value and its type, not the voxels.
// Its nominal size (setSize) is the tile's size in bytes, its real size one value's size; a
// read-only mapping materialises the full tile. Run-time type "CpuBufferUniform" under
// "CpuBufferObject".

#include <JZT/tiles/SoJZTLazyCpuBuffer.h>

#include <Quillon/SbDataType.h>

class SoCpuBufferUniform : public SoJZTLazyCpuBuffer
{
public:
  // Value 0 of type UNSIGNED_BYTE, nominal size 0, range unknown.
  SoCpuBufferUniform() = default;
  SoCpuBufferUniform(double value, SbDataType type);

  static SoType getClassTypeId();
  SoType getTypeId() const override;
  static void initClass();
  static void exitClass();

  // A change of value or type drops the materialised data. The nominal size grows to at least
  // one value; the range becomes (value, value).
  void setValue(const double& value, const SbDataType& type);
  double getValue() const { return m_value; }
  SbDataType getType() const { return m_type; }

  bool getMinMax(double& min, double& max) override;
  size_t getRealSize() const override { return m_realSize; }
  void setRealSize(const size_t& size) { m_realSize = size; }

  // Accepted for the whole buffer with one value of the buffer's type only; otherwise
  // "Invalid parameters" is posted and nothing changes.
  void memset(void* value, size_t valueSize = 1, size_t offset = 0, size_t count = SO_BUFFER_SIZE_ALL) override;
  // Accepted from a uniform buffer, offsets 0 and the whole (equal) sizes only.
  void memcpy(SoBufferObject* source, size_t destOffset = 0, size_t sourceOffset = 0,
              size_t copySize = SO_BUFFER_SIZE_ALL) override;
  SoBufferObject* clone() override;

protected:
  ~SoCpuBufferUniform() override = default;
  bool fillMaterializedBuffer(SoCpuBufferObject* buffer) override;

private:
  double m_value = 0.;
  SbDataType m_type{SbDataType::UNSIGNED_BYTE};
};
