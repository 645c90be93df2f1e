#pragma once
#include <Quillon/SbBase.h>

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

class SoState;
class SoTexture;

namespace quillon
{
namespace renderer
{
// Commands of one OpenGL context, in submission order. Draws made between
// beginDrawCommandList and endDrawCommandList are recorded into numbered slots (the slot chosen
// by setDrawCommandListIndex) and executed at the end of the list in slot order, whatever the
// order of recording. Read-backs are queued and done by flush.
class RendererContext
{
public:
  // The context of the OpenGL context current for the state (one per native context); null
  // without a current context.
  static RendererContext* getRendererContext(SoState* state);

  // Opens a list of `numSlots` slots. Lists do not nest: opening a second one closes the first.
  void beginDrawCommandList(SoState* state, size_t numSlots);
  // Following draws go to `index` (after what the slot already holds). Ignored outside a list
  // or for an index past the slots.
  void setDrawCommandListIndex(SoState* state, size_t index);
  // Closes the list and executes its slots in order.
  void endDrawCommandList(SoState* state);
  bool isRecording() const { return m_recording; }

  // Barrier on the given GL_*_BARRIER_BIT bits between earlier and later commands.
  void addMemoryBarrier(SoState* state, unsigned barrierBits);
  // Queues a read-back of the texture's texels of this context.
  void addReadbackCommand(SoState* state, SoTexture* texture);
  // Submits the commands; with `wait`, waits until they are done. Queued read-backs are done.
  void flush(SoState* state, bool wait);
  // Moves the texels read back for the texture into its memory image; FALSE when none were.
  SbBool copyTextureData(SoTexture* texture);

  ~RendererContext();

private:
  RendererContext() = default;
  void closeOpenList();
  void discardList();

  struct Readback
  {
    SoTexture* texture;
    unsigned name;
  };
  struct ReadbackData;

  bool m_recording = false;
  bool m_compiling = false;
  std::vector<std::vector<unsigned>> m_slots; // display lists per slot, in recording order
  std::vector<Readback> m_pendingReadbacks;
  std::map<SoTexture*, std::unique_ptr<ReadbackData>> m_readbacks;
};
} // namespace renderer
} // namespace quillon
