#pragma once
// Arguments of the non-draw commands recorded into a render cache: tasks, clears, blits,
// memory barriers and transform feedback.

#include <DazeriDodeda/DrawProperties.h>
#include <DazeriDodeda/ResourceProperties.h>

#include <Quillon/SbVec4f.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dazeridodeda
{

using Vec4f = SbVec4f;

// Bit flags.
enum TargetBuffer : unsigned int
{
  NONE_BUFFER = 0,
  COLOR_BUFFER = 1,
  DEPTH_BUFFER = 2,
  STENCIL_BUFFER = 4
};

enum TransformFeedback : unsigned int
{
  FEEDBACK_INTERLEAVED_ATTRIBS = 0,
  FEEDBACK_SEPARATE_ATTRIBS = 1
};

// Work of the caller run by the renderer on the thread that executes commands.
class TaskInterface
{
public:
  virtual void run() = 0;
  virtual ~TaskInterface() = default;
};

struct TaskProperties
{
  std::shared_ptr<TaskInterface> task;
};

struct ClearTargetProperties
{
  ClearTargetProperties();

  Vec4f clearColors[8];
  float clearDepth;
  uint8_t clearStencil;
  uint8_t clearFlags;           // TargetBuffer bits: what to clear
  bool colorMask[4];
  bool depthMask;
  uint32_t stencilMask;
  Vec4i32 region;

  bool operator==(const ClearTargetProperties& other) const;
  bool operator!=(const ClearTargetProperties& other) const { return !(*this == other); }
};

struct BlitProperties
{
  Vec4i32 srcRect{0, 0, 0, 0};  // corners x0, y0, x1, y1
  Vec4i32 destRect{0, 0, 0, 0};
  uint8_t mask = NONE_BUFFER;   // TargetBuffer bits: what to copy
  TextureFilter blitFilter = TEX_FILTER_NONE; // TEX_FILTER_LINEAR: linear, else nearest
};

// Combination of SbEnums::MemoryBarrier bits; -1 (MEM_ALL) is every barrier.
struct MemoryBarrierBitField
{
  MemoryBarrierBitField() = default;
  explicit MemoryBarrierBitField(const int& bits) : value(bits) {}

  int getValue() const { return value; }

  bool operator==(const MemoryBarrierBitField& other) const { return value == other.value; }
  bool operator!=(const MemoryBarrierBitField& other) const { return value != other.value; }
  bool operator<(const MemoryBarrierBitField& other) const { return value < other.value; }
  explicit operator bool() const { return value != 0; }
  MemoryBarrierBitField& operator&(int bits) { value &= bits; return *this; }
  MemoryBarrierBitField& operator|(int bits) { value |= bits; return *this; }

  int value = 0;
};

struct TransformFeedbackProperties
{
  TransformFeedbackProperties() = default;
  explicit TransformFeedbackProperties(size_t numOutputBuffers) : outputBuffers(numOutputBuffers) {}

  std::vector<BufferProperties> outputBuffers; // binding order; interleaved binds the first only
  std::vector<std::string> varyingNames;
  TransformFeedback feedbackType = FEEDBACK_SEPARATE_ATTRIBS;
  PrimitiveType primitiveType = PRIM_TRIANGLE;
  bool disableRasterization = true;
};

} // namespace dazeridodeda
