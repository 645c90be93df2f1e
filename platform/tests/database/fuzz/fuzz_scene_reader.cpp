// libFuzzer entry: reads arbitrary bytes as a scene file and writes back whatever was read.
#include <Quillon/SoDB.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoInput.h>
#include <Quillon/SoOutput.h>
#include <Quillon/actions/SoWriteAction.h>
#include <Quillon/nodes/SoSeparator.h>

#include <cstddef>
#include <cstdint>

namespace
{
void quiet(const SoError*, void*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool initialised = [] {
    SoDB::init();
    SoError::setHandlerCallback(&quiet, nullptr);
    SoDebugError::setHandlerCallback(&quiet, nullptr);
    return true;
  }();
  (void)initialised;
  SoInput in;
  in.setBuffer(data, size);
  SoSeparator* root = SoDB::readAll(&in);
  if (root)
  {
    root->ref();
    SoOutput out;
    SoWriteAction writer(&out);
    writer.apply(root);
    root->unref();
  }
  return 0;
}
