#pragma once
#include <Quillon/SoTypedObject.h>
#include <cstdint>

// Extra information about a picked or generated primitive.
class SoDetail : public SoTypedObject
{
public:
  static SoType getClassTypeId() { return s_classTypeId; }
  static void initClass();
  static void exitClass();
  virtual SoDetail* copy() const = 0;

protected:
  SoDetail() = default;

private:
  static SoType s_classTypeId;
};

// The face (and part) of a shape a primitive belongs to.
class SoFaceDetail : public SoDetail
{
public:
  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void initClass();
  static void exitClass();
  SoDetail* copy() const override { return new SoFaceDetail(*this); }

  int32_t getFaceIndex() const { return m_faceIndex; }
  void setFaceIndex(int32_t index) { m_faceIndex = index; }
  int32_t getPartIndex() const { return m_partIndex; }
  void setPartIndex(int32_t index) { m_partIndex = index; }

private:
  static SoType s_classTypeId;
  int32_t m_faceIndex = 0;
  int32_t m_partIndex = 0;
};
