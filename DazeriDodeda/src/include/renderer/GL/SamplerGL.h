#pragma once
// One OpenGL sampler object.

#include <DazeriDodeda/ResourceProperties.h>

#include <Quillon/SoGLGlew.h>

namespace dazeridodeda
{

class SamplerGL
{
public:
  void create(const SamplerProperties& properties);
  void update(const SamplerProperties& properties);
  void use(unsigned int unit);
  void unbind(unsigned int unit);
  void destroy();

  void translate(const SamplerProperties& properties);
  GLuint getId() const { return m_id; }
  GLenum getMinFilter() const { return m_minFilter; }
  GLenum getMagFilter() const { return m_magFilter; }

private:
  GLuint m_id = 0;
  GLenum m_minFilter = 0;
  GLenum m_magFilter = 0;
  GLfloat m_maxAnisotropy = 0.0f;
  GLenum m_sWrap = 0;
  GLenum m_tWrap = 0;
  GLenum m_rWrap = 0;
  GLfloat m_borderColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace dazeridodeda
