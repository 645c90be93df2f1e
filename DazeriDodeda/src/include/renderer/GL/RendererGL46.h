#pragma once
// The renderer for OpenGL 4.3 and above. Its shader-buffer merging and per-draw shader tables
// build on the draw path; until then it runs everything as the 4.1 renderer does.

#include "renderer/GL/RendererGL41.h"

namespace dazeridodeda
{

class RendererGL46 : public RendererGL41
{
public:
  explicit RendererGL46(bool debug) : RendererGL41(debug) {}
};

} // namespace dazeridodeda
