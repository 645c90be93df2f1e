#include "renderer/GL/ComputeGL.h"

#include <Quillon/SoGLGlew.h>

namespace dazeridodeda
{

void ComputeGL::create(const ComputeProperties& properties,
                       const std::shared_ptr<const ShaderStateCoreProperties>& shader)
{
  update(properties, shader);
}

void ComputeGL::update(const ComputeProperties& properties,
                       const std::shared_ptr<const ShaderStateCoreProperties>& shader)
{
  m_computeProperties = properties;
  m_shaderProperties = shader;
  m_shouldExecute = true;
}

void ComputeGL::dispatch()
{
  const SbVec3i32& groups = m_computeProperties.numGroups;
  glDispatchCompute(static_cast<GLuint>(groups[0]), static_cast<GLuint>(groups[1]), static_cast<GLuint>(groups[2]));
  glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT);
  m_shouldExecute = !m_computeProperties.oneShot;
}

} // namespace dazeridodeda
