#include <Quillon/elements/SoElement.h>
#include <Quillon/misc/SoNodeDependencies.h>
#include <Quillon/misc/SoState.h>
#include <Quillon/sensors/SoDataSensor.h>

#include <algorithm>

SoNodeDependencies::SoNodeDependencies() = default;
SoNodeDependencies::~SoNodeDependencies() = default;

void SoNodeDependencies::addDependency(SoType elementType, int stackIndex)
{
  for (const Dependency& d : m_elements)
    if (d.stackIndex == stackIndex)
      return;
  m_elements.push_back({elementType, stackIndex, nullptr, false});
  m_valid = false;
}

void SoNodeDependencies::addDependency(SoField& field)
{
  auto sensor = std::make_unique<SoFieldSensor>(&SoNodeDependencies::fieldChanged, this);
  sensor->setPriority(0); // immediate: a change is seen before the next validity check
  sensor->attach(&field);
  m_fields.push_back(std::move(sensor));
  m_valid = false;
}

void SoNodeDependencies::fieldChanged(void* data, SoSensor* sensor)
{
  (void)sensor;
  static_cast<SoNodeDependencies*>(data)->m_fieldChanged = true;
}

void SoNodeDependencies::updateCache(SoState* state)
{
  for (Dependency& d : m_elements)
  {
    const SoElement* element = state != nullptr && state->isElementEnabled(d.stackIndex)
                                   ? state->getElementNoPush(d.stackIndex)
                                   : nullptr;
    d.enabled = element != nullptr;
    d.recorded.reset(element != nullptr ? element->copyMatchInfo() : nullptr);
  }
  m_fieldChanged = false;
  m_valid = true;
}

bool SoNodeDependencies::matches(SoState* state, const Dependency& d) const
{
  const SoElement* element =
      state != nullptr && state->isElementEnabled(d.stackIndex) ? state->getElementNoPush(d.stackIndex) : nullptr;
  if ((element != nullptr) != d.enabled)
    return false;
  return d.recorded == nullptr || d.recorded->matches(element);
}

bool SoNodeDependencies::isValid(SoState* state) const
{
  if (!m_valid || m_fieldChanged)
    return false;
  return std::all_of(m_elements.begin(), m_elements.end(), [&](const Dependency& d) { return matches(state, d); });
}

bool SoNodeDependencies::isValid(SoState* state, const std::vector<SoType>& elementTypes) const
{
  if (!m_valid)
    return false;
  for (const Dependency& d : m_elements)
    if (std::find(elementTypes.begin(), elementTypes.end(), d.type) != elementTypes.end() && !matches(state, d))
      return false;
  return true;
}
