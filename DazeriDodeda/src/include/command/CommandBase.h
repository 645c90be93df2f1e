#pragma once
// A unit of work recorded on the caller's thread and run later by a renderer. Dispatch is
// double: accept() calls the renderer's execute() overload for the command's own class.

#include <string>

namespace dazeridodeda
{

class RendererBase;

struct CommandBase
{
  virtual void accept(RendererBase& renderer) = 0;
  virtual ~CommandBase() = default;
  // Short name for diagnostics.
  virtual std::string getName() const { return "Base"; }
};

} // namespace dazeridodeda
