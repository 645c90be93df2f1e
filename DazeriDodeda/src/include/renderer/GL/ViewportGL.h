#pragma once
// A viewport and depth range.

#include <DazeriDodeda/ResourceProperties.h>

namespace dazeridodeda
{

class ViewportGL
{
public:
  ViewportGL() = default;
  void create(const ViewportProperties& properties) { update(properties); }
  void update(const ViewportProperties& properties) { m_properties = properties; }
  // Window size and render scale are for the draw path, not for OpenGL.
  void use();
  const ViewportProperties& getProperties() const { return m_properties; }

private:
  ViewportProperties m_properties;
};

} // namespace dazeridodeda
