// Commands of the kinds whose Vulkan objects this renderer does not make yet (draws and their
// properties, viewports and shader-parameter values): each is
// logged once per kind and skipped. Their handles are still handed out and released as on
// every back end, so callers' handle bookkeeping is the same.

#include "renderer/vulkan/Renderer.h"

namespace dazeridodeda
{
namespace vulkan
{

#define DAZERIDODEDA_VK_SKIPPED(Class, kind)                                                               \
  void Renderer::execute(Class&) { reportUnsupported(kind); }

#define DAZERIDODEDA_VK_RELEASED(Class, member, what)                                                              \
  void Renderer::execute(Class& c) { destroyObject(c.member, what); }

DAZERIDODEDA_VK_SKIPPED(CommandCreateDraw, "draw")
DAZERIDODEDA_VK_SKIPPED(CommandUpdateDraw, "draw")
DAZERIDODEDA_VK_RELEASED(CommandDestroyDraw, handle, "draw")
DAZERIDODEDA_VK_SKIPPED(CommandCreateDrawProperties, "draw properties")
DAZERIDODEDA_VK_SKIPPED(CommandUpdateDrawProperties, "draw properties")
DAZERIDODEDA_VK_RELEASED(CommandDestroyDrawProperties, handle, "draw properties")
DAZERIDODEDA_VK_SKIPPED(CommandAddDrawProperties, "draw properties")
DAZERIDODEDA_VK_SKIPPED(CommandRemoveDrawProperties, "draw properties")
DAZERIDODEDA_VK_SKIPPED(CommandRemoveAllDrawProperties, "draw properties")
DAZERIDODEDA_VK_SKIPPED(CommandRender, "render")
DAZERIDODEDA_VK_SKIPPED(CommandCreateViewport, "viewport")
DAZERIDODEDA_VK_SKIPPED(CommandUpdateViewport, "viewport")
DAZERIDODEDA_VK_RELEASED(CommandDestroyViewport, handle, "viewport")

#define DAZERIDODEDA_VK_SKIPPED_PARAMETER(Class) DAZERIDODEDA_VK_SKIPPED(Class, "shader parameter")
DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_VK_SKIPPED_PARAMETER, CommandCreateShaderParameter)
DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_VK_SKIPPED_PARAMETER, CommandUpdateShaderParameter)
#undef DAZERIDODEDA_VK_SKIPPED_PARAMETER

#undef DAZERIDODEDA_VK_SKIPPED
#undef DAZERIDODEDA_VK_RELEASED

} // namespace vulkan
} // namespace dazeridodeda
