#pragma once
// A renderer for tests: every execute() notes the command's class and the command itself.

#include "renderer/null/RendererNull.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace dazeridodeda
{
namespace test
{

class RecordingRenderer : public RendererNull
{
public:
  struct Call
  {
    const std::type_info* type;
    CommandBase* command;
  };

  RecordingRenderer() : RendererNull(false) {}

#define DAZERIDODEDA_RECORD_EXECUTE(Class)                                                                 \
  void execute(Class& command) override { calls.push_back(Call{&typeid(Class), &command}); }
  DAZERIDODEDA_FOR_EACH_COMMAND(DAZERIDODEDA_RECORD_EXECUTE)
#undef DAZERIDODEDA_RECORD_EXECUTE

  std::vector<Call> calls;
};

} // namespace test
} // namespace dazeridodeda
