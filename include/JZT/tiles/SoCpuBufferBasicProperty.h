#pragma once
// Plain CPU tile buffer that also carries its value range.
// Run-time type "CpuBufferBasicProperty" under "CpuBufferObject".

#include <JZT/tiles/SoBufferPropertiesInterface.h>

#include <Quillon/SoCpuBufferObject.h>

class SoCpuBufferBasicProperty : public SoCpuBufferObject, public SoBufferPropertiesInterface
{
public:
  SoCpuBufferBasicProperty() = default;

  static SoType getClassTypeId();
  SoType getTypeId() const override;
  static void initClass();
  static void exitClass();

  // A copy of the bytes and of the range (not of the signature nor the mapping state).
  SoBufferObject* clone() override;

  bool getMinMax(double& min, double& max) override;
  virtual void setMinMax(const double& min, const double& max);
  // The buffer's size.
  size_t getRealSize() const override;

protected:
  ~SoCpuBufferBasicProperty() override;
};
