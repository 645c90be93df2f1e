#pragma once
// Lazily tracked material state; all zero after construction.

#include <cstdint>

class SoGLLazyState
{
public:
  SoGLLazyState() = default;

  uint64_t GLDiffuseNodeId = 0;
  uint64_t GLTranspNodeId = 0;
  float GLAmbient[4] = {0, 0, 0, 0};
  float GLEmissive[4] = {0, 0, 0, 0};
  float GLSpecular[4] = {0, 0, 0, 0};
  float GLShininess = 0;
  int32_t GLColorMaterial = 0;
  int32_t GLLightModel = 0;
  int32_t GLblending = 0;
  int32_t GLsmoothing = 0;
  int32_t GLStippleNum = 0;
  int32_t GLPatternStippleNum = 0;
  float GLLineWidth = 0;
};
