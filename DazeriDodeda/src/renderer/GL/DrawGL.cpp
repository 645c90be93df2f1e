#include "renderer/GL/DrawGL.h"

#include "renderer/GL/ShaderProgramGL.h"
#include "renderer/GL/TranslatorGL.h"

#include <algorithm>

namespace dazeridodeda
{

// Batch

void Batch::drawIndexed(const DrawPrimitive& primitive, GLenum indexDataType) const
{
  glDrawElementsInstancedBaseInstance(TranslatorGL::translatePrimitiveType(primitive.type),
                                      static_cast<GLsizei>(primitive.elementsCount), indexDataType,
                                      reinterpret_cast<const void*>(primitive.startIndexOffset),
                                      static_cast<GLsizei>(primitive.numInstances), primitive.instanceOffset);
}

void Batch::multiDrawIndexed(const PerPrimData& primData, GLenum indexDataType) const
{
  glMultiDrawElementsBaseVertex(TranslatorGL::translatePrimitiveType(primData.m_primitive.type),
                                primData.m_count.data(), indexDataType,
                                const_cast<const void* const*>(primData.m_indices.data()),
                                static_cast<GLsizei>(primData.m_indices.size()),
                                const_cast<GLint*>(primData.m_baseVertex.data()));
}

void Batch::drawOverall(const ShaderProgramGL* program, const DrawProperties* drawProperties) const
{
  if (!program || !drawProperties)
    return;
  for (const VertexOverallProperty& property : drawProperties->overallProperties)
  {
    const int location = program->getAttribLocation(property.name);
    if (location >= 0 && property.value)
      dispatchVertexAttrib(static_cast<GLuint>(location), property.dataType, property.value.get(),
                           property.attribComponentsCount, property.attribNormalized);
  }
}

void dispatchVertexAttrib(GLuint index, SbDataType::DataType dataType, char* data, int numComponents, bool normalize)
{
  if (numComponents >= 1 && numComponents <= 3)
  {
    const auto* uiv = reinterpret_cast<const GLuint*>(data);
    const auto* sv = reinterpret_cast<const GLshort*>(data);
    const auto* iv = reinterpret_cast<const GLint*>(data);
    const auto* fv = reinterpret_cast<const GLfloat*>(data);
    const auto* dv = reinterpret_cast<const GLdouble*>(data);
    switch (dataType)
    {
    case SbDataType::UNSIGNED_INT32:
      numComponents == 1 ? glVertexAttribI1uiv(index, uiv)
                         : numComponents == 2 ? glVertexAttribI2uiv(index, uiv) : glVertexAttribI3uiv(index, uiv);
      break;
    case SbDataType::SIGNED_SHORT:
      numComponents == 1 ? glVertexAttrib1sv(index, sv)
                         : numComponents == 2 ? glVertexAttrib2sv(index, sv) : glVertexAttrib3sv(index, sv);
      break;
    case SbDataType::SIGNED_INT32:
      numComponents == 1 ? glVertexAttribI1iv(index, iv)
                         : numComponents == 2 ? glVertexAttribI2iv(index, iv) : glVertexAttribI3iv(index, iv);
      break;
    case SbDataType::FLOAT:
      numComponents == 1 ? glVertexAttrib1fv(index, fv)
                         : numComponents == 2 ? glVertexAttrib2fv(index, fv) : glVertexAttrib3fv(index, fv);
      break;
    case SbDataType::DOUBLE:
      numComponents == 1 ? glVertexAttrib1dv(index, dv)
                         : numComponents == 2 ? glVertexAttrib2dv(index, dv) : glVertexAttrib3dv(index, dv);
      break;
    default:
      break;
    }
    return;
  }
  if (numComponents != 4)
    return;
  switch (dataType)
  {
  case SbDataType::UNSIGNED_BYTE:
    normalize ? glVertexAttrib4Nubv(index, reinterpret_cast<const GLubyte*>(data))
              : glVertexAttrib4ubv(index, reinterpret_cast<const GLubyte*>(data));
    break;
  case SbDataType::UNSIGNED_SHORT:
    normalize ? glVertexAttrib4Nusv(index, reinterpret_cast<const GLushort*>(data))
              : glVertexAttrib4usv(index, reinterpret_cast<const GLushort*>(data));
    break;
  case SbDataType::UNSIGNED_INT32:
    normalize ? glVertexAttrib4Nuiv(index, reinterpret_cast<const GLuint*>(data))
              : glVertexAttrib4uiv(index, reinterpret_cast<const GLuint*>(data));
    break;
  case SbDataType::SIGNED_BYTE:
    normalize ? glVertexAttrib4Nbv(index, reinterpret_cast<const GLbyte*>(data))
              : glVertexAttrib4bv(index, reinterpret_cast<const GLbyte*>(data));
    break;
  case SbDataType::SIGNED_SHORT:
    normalize ? glVertexAttrib4Nsv(index, reinterpret_cast<const GLshort*>(data))
              : glVertexAttrib4sv(index, reinterpret_cast<const GLshort*>(data));
    break;
  case SbDataType::SIGNED_INT32:
    normalize ? glVertexAttrib4Niv(index, reinterpret_cast<const GLint*>(data))
              : glVertexAttrib4iv(index, reinterpret_cast<const GLint*>(data));
    break;
  case SbDataType::FLOAT:
    glVertexAttrib4fv(index, reinterpret_cast<const GLfloat*>(data));
    break;
  case SbDataType::DOUBLE:
    glVertexAttrib4dv(index, reinterpret_cast<const GLdouble*>(data));
    break;
  default:
    break;
  }
}

// DrawGL

void DrawGL::update(std::shared_ptr<const ShaderStateCoreProperties> shaderProperties,
                    std::shared_ptr<const GfxStateProperties> gfxState)
{
  m_shaderProperties = std::move(shaderProperties);
  m_gfxState = StateGL(std::move(gfxState));
}

void DrawGL::addDrawProperties(const DrawPropertiesHandle& handle)
{
  m_drawProperties.push_back(handle);
  m_isValid = false;
}

void DrawGL::removeDrawProperties(const DrawPropertiesHandle& handle)
{
  const auto found = std::find(m_drawProperties.begin(), m_drawProperties.end(), handle);
  if (found == m_drawProperties.end())
    return;
  m_drawProperties.erase(found);
  m_isValid = false;
}

void DrawGL::removeAllDrawProperties()
{
  if (m_drawProperties.empty())
    return;
  m_drawProperties.clear();
  m_isValid = false;
}

bool DrawGL::isValid() const
{
  if (!m_isValid || m_batches.empty())
    return false;
  return std::none_of(m_batches.begin(), m_batches.end(),
                      [](const std::unique_ptr<Batch>& batch) { return batch->isDirty(); });
}

void DrawGL::setValid()
{
  m_isValid = true;
  for (const std::unique_ptr<Batch>& batch : m_batches)
    batch->setDirty(false);
}

Batch& DrawGL::addBatch()
{
  m_batches.push_back(std::make_unique<Batch>());
  return *m_batches.back();
}

Batch& DrawGL::addSingleBatch()
{
  Batch& batch = addBatch();
  batch.m_drawProperties = m_drawProperties;
  batch.m_indirectTable = m_indirectTable;
  return batch;
}

} // namespace dazeridodeda
