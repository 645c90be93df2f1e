#pragma once
#include <Quillon/SoRefCounter.h>
#include <Quillon/SoType.h>

#include <memory>
#include <vector>

class SoElement;
class SoField;
class SoFieldSensor;
class SoSensor;
class SoState;

// Validity of something a node computed from the traversal state: the state elements and
// fields it depends on are declared once; updateCache() records their current values, and
// the result stays valid while every element still matches and no field changed since.
class SoNodeDependencies : public SoRefCounter
{
public:
  SoNodeDependencies();

  template <typename Element>
  void addDependency()
  {
    addDependency(Element::getClassTypeId(), Element::getClassStackIndex());
  }
  void addDependency(SoType elementType, int stackIndex);
  void addDependency(SoField& field);

  // Never updated, invalidated, or an element or field changed: FALSE.
  bool isValid(SoState* state) const;
  // The same for the listed element types only (fields left out).
  bool isValid(SoState* state, const std::vector<SoType>& elementTypes) const;
  void updateCache(SoState* state);
  void invalidate() { m_valid = false; }

protected:
  ~SoNodeDependencies() override;

private:
  struct Dependency
  {
    SoType type;
    int stackIndex;
    std::unique_ptr<SoElement> recorded; // match information of the last update
    bool enabled = false;                // the element was in the state at the last update
  };
  static void fieldChanged(void* data, SoSensor* sensor);
  bool matches(SoState* state, const Dependency& dependency) const;

  std::vector<Dependency> m_elements;
  std::vector<std::unique_ptr<SoFieldSensor>> m_fields;
  bool m_valid = false;
  bool m_fieldChanged = false;
};
