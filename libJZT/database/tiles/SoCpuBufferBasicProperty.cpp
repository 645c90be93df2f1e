#include <JZT/tiles/SoCpuBufferAsyncBasicProperty.h>
#include <JZT/tiles/SoCpuBufferBasicProperty.h>

#include <JZTP/JZTTypes.h>

JZT_TYPE_SOURCE(SoCpuBufferBasicProperty, "CpuBufferBasicProperty", SoCpuBufferObject, SoBufferObject)
JZT_TYPE_SOURCE(SoCpuBufferAsyncBasicProperty, "CpuBufferAsyncBasicProperty", SoCpuBufferBasicProperty, SoBufferObject)

SoCpuBufferBasicProperty::~SoCpuBufferBasicProperty() = default;

SoBufferObject* SoCpuBufferBasicProperty::clone()
{
  auto* copy = new SoCpuBufferBasicProperty;
  copy->setSize(getSize());
  if (getSize() > 0)
    copyToCpuBuffer(copy, 0, 0, getSize());
  if (m_bMinMaxIsSet)
    copy->setMinMax(m_dMin, m_dMax);
  return copy;
}

bool SoCpuBufferBasicProperty::getMinMax(double& min, double& max)
{
  return readMinMax(min, max);
}

void SoCpuBufferBasicProperty::setMinMax(const double& min, const double& max)
{
  storeMinMax("SoCpuBufferBasicProperty::setMinMax", min, max);
}

size_t SoCpuBufferBasicProperty::getRealSize() const
{
  return getSize();
}
