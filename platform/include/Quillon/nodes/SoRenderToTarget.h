#pragma once
#include <Quillon/fields/SoMFInt32.h>
#include <Quillon/fields/SoMFVec4f.h>
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSFFloat.h>
#include <Quillon/fields/SoSFNode.h>
#include <Quillon/fields/SoSFVec2i32.h>
#include <Quillon/nodes/SoSeparator.h>

// Separator whose children are drawn into textures instead of the frame: `targets` holds one
// texture per attachment (indexed by Attachment, null for unused ones), `layers` the layer of a
// 3D texture and `modes` how the target is written. A missing depth attachment gets an internal
// depth buffer.
class SoRenderToTarget : public SoSeparator
{
  SO_NODE_HEADER(SoRenderToTarget)
public:
  enum Attachment
  {
    COLOR0 = 0,
    COLOR1,
    COLOR2,
    COLOR3,
    COLOR4,
    COLOR5,
    COLOR6,
    COLOR7,
    COLOR8,
    COLOR9,
    COLOR10,
    COLOR11,
    COLOR12,
    COLOR13,
    COLOR14,
    COLOR15,
    DEPTH = 16,
    STENCIL = 17,
    DEPTH_STENCIL = 18
  };
  enum Mode
  {
    AUTO = 0,
    // Drawing goes straight into the target texture.
    INTERNAL = 1,
    // Drawing goes into an internal buffer that is copied into the target at the end; with the
    // single-sampled buffers used here both write the same texels.
    TARGET_COPY = 2
  };

  SoMFNode targets;
  SoMFInt32 layers;
  SoMFInt32 modes;
  // Clear colour per colour attachment; the last value serves the attachments past the list.
  SoMFVec4f clearColorValue;
  SoSFFloat clearDepthValue;
  SoSFBool clearTargets;
  // Target size in pixels; (0, 0): the size of the first target texture's image.
  SoSFVec2i32 size;
  SoSFFloat antialiasingQuality;
  SoSFBool enableFragmentsQuery;

  SoRenderToTarget();
  static void initClass();
  static void exitClass();
  // Framebuffer objects are available in the current context (any context when state is null).
  static SbBool isSupported(SoState* state = nullptr);
  // Fragments drawn by the last traversal with enableFragmentsQuery on.
  uint64_t getFragmentsCount() const { return m_fragments; }

  void GLRender(SoGLRenderAction* action) override;

protected:
  ~SoRenderToTarget() override = default;

private:
  uint64_t m_fragments = 0;
};
