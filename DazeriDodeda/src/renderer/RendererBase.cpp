#include "renderer/RendererBase.h"

#include <Quillon/SoPreferences.h>

namespace dazeridodeda
{

void RendererBase::execute(CommandTask& command)
{
  if (command.properties.task)
    command.properties.task->run();
}

SbString RendererBase::getPreferredRendererType()
{
  return SoPreferences::getString("QLN_DAZERIDODEDA_RENDERER", "GL").upper();
}

} // namespace dazeridodeda
