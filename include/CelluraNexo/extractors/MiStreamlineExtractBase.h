#pragma once

#include <CelluraNexo/extractors/MiBaseExtractor.h>

// Parameter setters of the streamline extractors; the defaults ignore the value.
class MiStreamlineExtractBase : virtual public MiBaseExtractor
{
public:
  enum IntegrationDirection
  {
    FORWARD = 0,
    BACKWARD = 1
  };

  virtual void setMaxLifeTime(double /*maxLifeTime*/) {}
  virtual void setMaxLength(double /*maxLength*/) {}
  virtual void setMinSpeed(double /*minSpeed*/) {}
  virtual void setIntegrationStepLengthFactor(double /*factor*/) {}
  virtual void setIntegrationMaxStepNumber(int /*maxStepNumber*/) {}
  virtual void setIntegrationDirection(MiStreamlineExtractBase::IntegrationDirection /*direction*/) {}
};
