#pragma once
#include <Quillon/SbVec2i32.h>
#include <Quillon/SbVec4f.h>
#include <Quillon/elements/SoReplacedElement.h>
#include <Quillon/elements/SoSubElement.h>

#include <array>

class SoNode;
class SoTexture;

// The render target in force: while set, drawing goes into the textures of its attachments
// (an OpenGL framebuffer object), with the viewport covering the target size. The previous
// target and viewport come back when the element is popped.
class SoRenderToTargetElement : public SoReplacedElement
{
  SO_ELEMENT_HEADER(SoRenderToTargetElement)
public:
  // Attachment points, as SoRenderToTarget::Attachment.
  static constexpr int NUM_ATTACHMENTS = 19;
  enum TargetFlags
  {
    NONE = 0,
    ALLOW_MULTISAMPLE = 1
  };

  struct Parameters
  {
    Parameters();
    SbVec2i32 size{0, 0}; // (0, 0): the size of the first target texture's image
    std::array<SoTexture*, NUM_ATTACHMENTS> targets;
    std::array<int, NUM_ATTACHMENTS> layers;
    std::array<int, NUM_ATTACHMENTS> modes;
    std::array<SbVec4f, NUM_ATTACHMENTS> clearColorValues;
    float clearDepthValue = 1.f;
    bool clearTargets = true;
    bool enableFragmentsQuery = false;
    float antialiasingQuality = 0.f;
  };

  SoRenderToTargetElement();
  ~SoRenderToTargetElement() override;
  static void initClass();
  static void exitClass();

  // Makes the targets current: allocates their storage at the size, binds them, clears them
  // when asked. `node` is the node that sets it.
  static void set(SoState* state, SoNode* node, const Parameters& parameters);
  // The texture of an attachment of the target in force, null when there is none.
  static SoTexture* getTargetTexture(SoState* state, int attachment, int flags = NONE);
  static const Parameters* getParameters(SoState* state);
  // Samples passed while the element was set (when fragment queries were asked for).
  static uint64_t getLastFragmentsCount();

  void init(SoState* state) override;
  void push(SoState* state) override;
  void pop(SoState* state, const SoElement* prevTopElement) override;

private:
  void bindTargets(SoState* state);
  void release();

  Parameters m_parameters;
  bool m_active = false;
  unsigned m_framebuffer = 0;
  unsigned m_depthRenderbuffer = 0;
  unsigned m_query = 0;
  int m_previousFramebuffer = 0;
  int m_previousViewport[4] = {0, 0, 0, 0};
};
