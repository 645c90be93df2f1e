#pragma once
// Back-end-neutral half of every renderer. Each renderer runs the commands through one
// execute() overload per command class, reached from the command's accept().

#include "command/Commands.h"

#include <Quillon/SbString.h>

namespace dazeridodeda
{

class RendererBase
{
public:
  virtual ~RendererBase() = default;

#define DAZERIDODEDA_DECLARE_EXECUTE(Class) virtual void execute(Class& command) = 0;
#define DAZERIDODEDA_DECLARE_EXECUTE_TASK(Class) virtual void execute(Class& command);
  DAZERIDODEDA_COMMANDS_BEFORE_SHADER_PARAMETERS(DAZERIDODEDA_DECLARE_EXECUTE)
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_DECLARE_EXECUTE, CommandCreateShaderParameter)
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_DECLARE_EXECUTE, CommandUpdateShaderParameter)
  DAZERIDODEDA_COMMANDS_AFTER_SHADER_PARAMETERS(DAZERIDODEDA_DECLARE_EXECUTE, DAZERIDODEDA_DECLARE_EXECUTE_TASK)
#undef DAZERIDODEDA_DECLARE_EXECUTE
#undef DAZERIDODEDA_DECLARE_EXECUTE_TASK

  // QLN_DAZERIDODEDA_RENDERER (default "GL") in upper case, read afresh at each call.
  static SbString getPreferredRendererType();
};

} // namespace dazeridodeda
