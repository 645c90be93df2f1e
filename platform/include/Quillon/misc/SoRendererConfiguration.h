#pragma once
#include <Quillon/SbGraphicsCapabilities.h>

class SoState;

namespace quillon
{
namespace renderer
{
// What the OpenGL device of the core's drawing offers.
class Configuration
{
public:
  // Capabilities of the context current on the calling thread (read once per context);
  // zeros when no context is current. The state is accepted for the render traversals.
  static const helper::SbGraphicsCapabilities& getGraphicsCapabilities(SoState* state = nullptr);
};
} // namespace renderer
} // namespace quillon
