#include <Quillon/SoGLGlew.h>
#include <Quillon/elements/SoRenderToTargetElement.h>
#include <Quillon/elements/SoViewElements.h>
#include <Quillon/nodes/SoRenderToTarget.h>
#include <Quillon/nodes/SoTexture.h>

#include <algorithm>

SO_ELEMENT_SOURCE(SoRenderToTargetElement)

namespace
{
uint64_t s_lastFragments = 0;

GLenum glAttachment(int attachment)
{
  if (attachment < SoRenderToTarget::DEPTH)
    return static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + attachment);
  if (attachment == SoRenderToTarget::DEPTH)
    return GL_DEPTH_ATTACHMENT;
  if (attachment == SoRenderToTarget::STENCIL)
    return GL_STENCIL_ATTACHMENT;
  return GL_DEPTH_STENCIL_ATTACHMENT;
}

// Storage format of a target: the texture's own internal format, else a default per attachment.
GLenum storageFormat(SoTexture* texture, int attachment)
{
  const GLenum chosen = SoTexture::glInternalFormatOf(texture->internalFormat.getValue());
  if (chosen != 0)
    return chosen;
  if (attachment == SoRenderToTarget::DEPTH)
    return GL_DEPTH_COMPONENT32F;
  if (attachment >= SoRenderToTarget::STENCIL)
    return GL_DEPTH24_STENCIL8;
  return GL_RGBA8;
}
} // namespace

void SoRenderToTargetElement::initClass()
{
  if (classTypeId.isBad())
    SO_ELEMENT_INIT_CLASS(SoRenderToTargetElement, SoReplacedElement);
}

void SoRenderToTargetElement::exitClass() { SO_ELEMENT_EXIT_CLASS(SoRenderToTargetElement); }

SoRenderToTargetElement::Parameters::Parameters()
{
  targets.fill(nullptr);
  layers.fill(0);
  modes.fill(SoRenderToTarget::AUTO);
  clearColorValues.fill(SbVec4f(0.f, 0.f, 0.f, 0.f));
}

SoRenderToTargetElement::SoRenderToTargetElement() { SO_ELEMENT_CONSTRUCTOR(SoRenderToTargetElement); }

SoRenderToTargetElement::~SoRenderToTargetElement() { release(); }

void SoRenderToTargetElement::init(SoState* state)
{
  SoReplacedElement::init(state);
  m_parameters = Parameters();
  m_active = false;
}

void SoRenderToTargetElement::push(SoState* state)
{
  SoReplacedElement::push(state);
  // A copy shows the same target but owns no framebuffer: the element below keeps it bound.
  m_parameters = static_cast<const SoRenderToTargetElement*>(getNextInStack())->m_parameters;
  m_active = false;
  m_framebuffer = 0;
  m_depthRenderbuffer = 0;
  m_query = 0;
}

void SoRenderToTargetElement::pop(SoState* state, const SoElement* prevTopElement)
{
  (void)state;
  auto* popped = const_cast<SoRenderToTargetElement*>(static_cast<const SoRenderToTargetElement*>(prevTopElement));
  popped->release();
}

void SoRenderToTargetElement::release()
{
  if (!m_active)
    return;
  m_active = false;
  if (eglGetCurrentContext() == EGL_NO_CONTEXT)
    return;
  if (m_query != 0)
  {
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 samples = 0;
    glGetQueryObjectui64v(m_query, GL_QUERY_RESULT, &samples);
    s_lastFragments = samples;
    glDeleteQueries(1, &m_query);
    m_query = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_previousFramebuffer));
  glViewport(m_previousViewport[0], m_previousViewport[1], m_previousViewport[2], m_previousViewport[3]);
  glDeleteFramebuffers(1, &m_framebuffer);
  m_framebuffer = 0;
  if (m_depthRenderbuffer != 0)
    glDeleteRenderbuffers(1, &m_depthRenderbuffer);
  m_depthRenderbuffer = 0;
}

void SoRenderToTargetElement::set(SoState* state, SoNode* node, const Parameters& parameters)
{
  auto* element = static_cast<SoRenderToTargetElement*>(getElement(state, classStackIndex, node));
  if (element == nullptr)
    return;
  // Set twice at one level: the first framebuffer goes, the binding before it stays saved.
  if (element->m_active)
  {
    const int previous = element->m_previousFramebuffer;
    int viewport[4];
    std::copy(element->m_previousViewport, element->m_previousViewport + 4, viewport);
    element->release();
    element->m_previousFramebuffer = previous;
    std::copy(viewport, viewport + 4, element->m_previousViewport);
  }
  else if (eglGetCurrentContext() != EGL_NO_CONTEXT)
  {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &element->m_previousFramebuffer);
    glGetIntegerv(GL_VIEWPORT, element->m_previousViewport);
  }
  element->m_parameters = parameters;
  element->bindTargets(state);
}

void SoRenderToTargetElement::bindTargets(SoState* state)
{
  if (eglGetCurrentContext() == EGL_NO_CONTEXT)
    return;
  Parameters& p = m_parameters;
  if (p.size[0] <= 0 || p.size[1] <= 0)
    for (SoTexture* texture : p.targets)
      if (texture != nullptr)
      {
        p.size = SbVec2i32(texture->getImageSize()[0], texture->getImageSize()[1]);
        break;
      }
  if (p.size[0] <= 0 || p.size[1] <= 0)
  {
    SoDebugError::post("SoRenderToTargetElement::set", "The render target has no size: nothing is bound");
    return;
  }
  glGenFramebuffers(1, &m_framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  m_active = true;
  std::vector<GLenum> drawBuffers;
  std::vector<int> colorAttachments;
  bool hasDepth = false;
  for (int a = 0; a < NUM_ATTACHMENTS; ++a)
  {
    SoTexture* texture = p.targets[static_cast<size_t>(a)];
    if (texture == nullptr)
      continue;
    const bool is3D = texture->isOfType(SoTexture3::getClassTypeId());
    const int depth = is3D ? std::max(1, texture->getImageSize()[2]) : 1;
    const GLuint name = texture->allocateRenderTarget(state, SbVec3i32(p.size[0], p.size[1], depth), storageFormat(texture, a));
    if (name == 0)
      continue;
    if (is3D)
      glFramebufferTextureLayer(GL_FRAMEBUFFER, glAttachment(a), name, 0, p.layers[static_cast<size_t>(a)]);
    else
      glFramebufferTexture2D(GL_FRAMEBUFFER, glAttachment(a), GL_TEXTURE_2D, name, 0);
    if (a < SoRenderToTarget::DEPTH)
    {
      drawBuffers.push_back(glAttachment(a));
      colorAttachments.push_back(a);
    }
    else
      hasDepth = true;
  }
  if (!hasDepth)
  {
    glGenRenderbuffers(1, &m_depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, p.size[0], p.size[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderbuffer);
  }
  if (drawBuffers.empty())
  {
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }
  else
    glDrawBuffers(static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    SoDebugError::post("SoRenderToTargetElement::set", "The render target is incomplete: check the target formats");
  glViewport(0, 0, p.size[0], p.size[1]);
  SoViewportRegionElement::set(state, SbViewportRegion(static_cast<short>(p.size[0]), static_cast<short>(p.size[1])));
  if (p.clearTargets)
  {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    for (size_t i = 0; i < colorAttachments.size(); ++i)
      glClearBufferfv(GL_COLOR, static_cast<GLint>(i), p.clearColorValues[static_cast<size_t>(colorAttachments[i])].getValue());
    glClearBufferfi(GL_DEPTH_STENCIL, 0, p.clearDepthValue, 0);
  }
  if (p.enableFragmentsQuery)
  {
    glGenQueries(1, &m_query);
    glBeginQuery(GL_SAMPLES_PASSED, m_query);
  }
}

SoTexture* SoRenderToTargetElement::getTargetTexture(SoState* state, int attachment, int flags)
{
  (void)flags; // targets are single-sampled
  const Parameters* p = getParameters(state);
  if (p == nullptr || attachment < 0 || attachment >= NUM_ATTACHMENTS)
    return nullptr;
  return p->targets[static_cast<size_t>(attachment)];
}

const SoRenderToTargetElement::Parameters* SoRenderToTargetElement::getParameters(SoState* state)
{
  const auto* element = static_cast<const SoRenderToTargetElement*>(getConstElement(state, classStackIndex));
  return element != nullptr ? &element->m_parameters : nullptr;
}

uint64_t SoRenderToTargetElement::getLastFragmentsCount() { return s_lastFragments; }
