#pragma once
// Values of shader parameters on the OpenGL back end, one class per value kind, each uploading
// its value to a uniform location of the program in use.

#include <DazeriDodeda/ShaderParameterProperties.h>

#include <string>
#include <vector>

namespace dazeridodeda
{

class ShaderParameterGL
{
public:
  const std::string& getName() const { return m_name; }
  virtual void send(int location) = 0;

protected:
  // Objects are owned through their concrete class, never deleted through this base.
  ~ShaderParameterGL() = default;
  std::string m_name;
};

// P is the record of the kind (ShaderParameter1f ... ShaderParameterArrayMatrix).
// Uploads to a location of the program in use; arrays with their element count.
void sendUniform(int location, float value);
void sendUniform(int location, const SbVec2f& value);
void sendUniform(int location, const SbVec3f& value);
void sendUniform(int location, const SbVec4f& value);
void sendUniform(int location, int value);
void sendUniform(int location, const SbVec2i32& value);
void sendUniform(int location, const SbVec3i32& value);
void sendUniform(int location, const SbVec4i32& value);
void sendUniform(int location, const SbMatrix& value);
void sendUniform(int location, const SbMatrix3& value);
void sendUniform(int location, const std::vector<float>& values);
void sendUniform(int location, const std::vector<SbVec2f>& values);
void sendUniform(int location, const std::vector<SbVec3f>& values);
void sendUniform(int location, const std::vector<SbVec4f>& values);
void sendUniform(int location, const std::vector<int>& values);
void sendUniform(int location, const std::vector<SbVec2i32>& values);
void sendUniform(int location, const std::vector<SbVec3i32>& values);
void sendUniform(int location, const std::vector<SbVec4i32>& values);
void sendUniform(int location, const std::vector<SbMatrix>& values);

template <typename P> class ShaderParameterGLValue final : public ShaderParameterGL
{
public:
  using record_type = P;
  using value_type = decltype(P::value);

  // Takes the name and the value.
  void create(const P& properties)
  {
    m_name = properties.name;
    m_value = properties.value;
  }
  // Takes the value only: a parameter keeps the name it was created with.
  void update(const P& properties) { m_value = properties.value; }
  void send(int location) override { sendUniform(location, m_value); }
  const value_type& getValue() const { return m_value; }

private:
  value_type m_value{};
};

#define DAZERIDODEDA_SHADER_PARAMETER_GL_ALIAS(Kind)                                                       \
  using ShaderParameterGL##Kind = ShaderParameterGLValue<ShaderParameter##Kind>;
DAZERIDODEDA_SHADER_PARAMETER_GL_ALIAS(1f)
DAZERIDODEDA_SHADER_PARAMETER_GL_ALIAS(2f)
DAZERIDODEDA_SHADER_PARAMETER_GL_ALIAS(3f)
DAZERIDODEDA_SHADER_PARAMETER_GL_ALIAS(4f)
DAZERIDODEDA_SHADER_PARAMETER_GL_ALIAS(1i)
DAZERIDODEDA_SHADER_PARAMETER_GL_ALIAS(2i)
DAZERIDODEDA_SHADER_PARAMETER_GL_ALIAS(3i)
DAZERIDODEDA_SHADER_PARAMETER_GL_ALIAS(4i)
DAZERIDODEDA_SHADER_PARAMETER_GL_ALIAS(Matrix)
DAZERIDODEDA_SHADER_PARAMETER_GL_ALIAS(Matrix3)
#undef DAZERIDODEDA_SHADER_PARAMETER_GL_ALIAS

#define DAZERIDODEDA_SHADER_PARAMETER_GL_ARRAY_ALIAS(Kind)                                                 \
  using ShaderParameterArrayGL##Kind = ShaderParameterGLValue<ShaderParameterArray##Kind>;
DAZERIDODEDA_SHADER_PARAMETER_GL_ARRAY_ALIAS(1f)
DAZERIDODEDA_SHADER_PARAMETER_GL_ARRAY_ALIAS(2f)
DAZERIDODEDA_SHADER_PARAMETER_GL_ARRAY_ALIAS(3f)
DAZERIDODEDA_SHADER_PARAMETER_GL_ARRAY_ALIAS(4f)
DAZERIDODEDA_SHADER_PARAMETER_GL_ARRAY_ALIAS(1i)
DAZERIDODEDA_SHADER_PARAMETER_GL_ARRAY_ALIAS(2i)
DAZERIDODEDA_SHADER_PARAMETER_GL_ARRAY_ALIAS(3i)
DAZERIDODEDA_SHADER_PARAMETER_GL_ARRAY_ALIAS(4i)
DAZERIDODEDA_SHADER_PARAMETER_GL_ARRAY_ALIAS(Matrix)
#undef DAZERIDODEDA_SHADER_PARAMETER_GL_ARRAY_ALIAS

} // namespace dazeridodeda
