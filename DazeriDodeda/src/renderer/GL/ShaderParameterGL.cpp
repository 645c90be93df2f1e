#include "renderer/GL/ShaderParameterGL.h"

#include <Quillon/SoGLGlew.h>

namespace dazeridodeda
{
namespace
{
// Components of the values one after another, as OpenGL takes arrays of vectors.
template <typename Scalar, size_t N, typename V> std::vector<Scalar> flatten(const std::vector<V>& values)
{
  std::vector<Scalar> flat;
  flat.reserve(values.size() * N);
  for (const V& value : values)
    flat.insert(flat.end(), value.getValue(), value.getValue() + N);
  return flat;
}

GLsizei count(size_t size)
{
  return static_cast<GLsizei>(size);
}
} // namespace

void sendUniform(int location, float value) { glUniform1f(location, value); }
void sendUniform(int location, const SbVec2f& value) { glUniform2fv(location, 1, value.getValue()); }
void sendUniform(int location, const SbVec3f& value) { glUniform3fv(location, 1, value.getValue()); }
void sendUniform(int location, const SbVec4f& value) { glUniform4fv(location, 1, value.getValue()); }
void sendUniform(int location, int value) { glUniform1i(location, value); }
void sendUniform(int location, const SbVec2i32& value) { glUniform2iv(location, 1, value.getValue()); }
void sendUniform(int location, const SbVec3i32& value) { glUniform3iv(location, 1, value.getValue()); }
void sendUniform(int location, const SbVec4i32& value) { glUniform4iv(location, 1, value.getValue()); }

// Matrices go as stored, without transposition.
void sendUniform(int location, const SbMatrix& value)
{
  glUniformMatrix4fv(location, 1, GL_FALSE, &value.getValue()[0][0]);
}
void sendUniform(int location, const SbMatrix3& value)
{
  glUniformMatrix3fv(location, 1, GL_FALSE, &value.getValue()[0][0]);
}

void sendUniform(int location, const std::vector<float>& values)
{
  glUniform1fv(location, count(values.size()), values.data());
}
void sendUniform(int location, const std::vector<SbVec2f>& values)
{
  glUniform2fv(location, count(values.size()), flatten<float, 2>(values).data());
}
void sendUniform(int location, const std::vector<SbVec3f>& values)
{
  glUniform3fv(location, count(values.size()), flatten<float, 3>(values).data());
}
void sendUniform(int location, const std::vector<SbVec4f>& values)
{
  glUniform4fv(location, count(values.size()), flatten<float, 4>(values).data());
}
void sendUniform(int location, const std::vector<int>& values)
{
  glUniform1iv(location, count(values.size()), values.data());
}
void sendUniform(int location, const std::vector<SbVec2i32>& values)
{
  glUniform2iv(location, count(values.size()), flatten<int, 2>(values).data());
}
void sendUniform(int location, const std::vector<SbVec3i32>& values)
{
  glUniform3iv(location, count(values.size()), flatten<int, 3>(values).data());
}
void sendUniform(int location, const std::vector<SbVec4i32>& values)
{
  glUniform4iv(location, count(values.size()), flatten<int, 4>(values).data());
}
void sendUniform(int location, const std::vector<SbMatrix>& values)
{
  std::vector<float> flat;
  flat.reserve(values.size() * 16);
  for (const SbMatrix& matrix : values)
  {
    const float* components = &matrix.getValue()[0][0];
    flat.insert(flat.end(), components, components + 16);
  }
  glUniformMatrix4fv(location, count(values.size()), GL_FALSE, flat.data());
}

} // namespace dazeridodeda
