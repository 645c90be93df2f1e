#pragma once
// Values of shader parameters: one number, vector or matrix, or an array of them, under the
// name that the shader programs declare.

#include <Quillon/SbMatrix.h>
#include <Quillon/SbMatrix3.h>
#include <Quillon/SbVec2f.h>
#include <Quillon/SbVec2i32.h>
#include <Quillon/SbVec3f.h>
#include <Quillon/SbVec3i32.h>
#include <Quillon/SbVec4f.h>
#include <Quillon/SbVec4i32.h>

#include <string>
#include <vector>

namespace dazeridodeda
{

template <typename T> struct ShaderParameterProperties
{
  std::string name;
  T value;
};

template <typename T> struct ShaderParameterArrayProperties
{
  std::string name;
  std::vector<T> value;
};

using ShaderParameter1f = ShaderParameterProperties<float>;
using ShaderParameter2f = ShaderParameterProperties<SbVec2f>;
using ShaderParameter3f = ShaderParameterProperties<SbVec3f>;
using ShaderParameter4f = ShaderParameterProperties<SbVec4f>;
using ShaderParameter1i = ShaderParameterProperties<int>;
using ShaderParameter2i = ShaderParameterProperties<SbVec2i32>;
using ShaderParameter3i = ShaderParameterProperties<SbVec3i32>;
using ShaderParameter4i = ShaderParameterProperties<SbVec4i32>;
using ShaderParameterMatrix = ShaderParameterProperties<SbMatrix>;
using ShaderParameterMatrix3 = ShaderParameterProperties<SbMatrix3>;
using ShaderParameterArray1f = ShaderParameterArrayProperties<float>;
using ShaderParameterArray2f = ShaderParameterArrayProperties<SbVec2f>;
using ShaderParameterArray3f = ShaderParameterArrayProperties<SbVec3f>;
using ShaderParameterArray4f = ShaderParameterArrayProperties<SbVec4f>;
using ShaderParameterArray1i = ShaderParameterArrayProperties<int>;
using ShaderParameterArray2i = ShaderParameterArrayProperties<SbVec2i32>;
using ShaderParameterArray3i = ShaderParameterArrayProperties<SbVec3i32>;
using ShaderParameterArray4i = ShaderParameterArrayProperties<SbVec4i32>;
using ShaderParameterArrayMatrix = ShaderParameterArrayProperties<SbMatrix>;

} // namespace dazeridodeda

// X(Prefix##Kind) for the 19 kinds, in the order every overload set follows
// (DAZERIDODEDA_SHADER_PARAMETER_KINDS(X, ShaderParameter) names the records).
#define DAZERIDODEDA_SHADER_PARAMETER_KINDS(X, Prefix)                                                     \
  X(Prefix##1f) X(Prefix##2f) X(Prefix##3f) X(Prefix##4f) X(Prefix##1i) X(Prefix##2i) X(Prefix##3i)       \
  X(Prefix##4i) X(Prefix##Matrix) X(Prefix##Matrix3) X(Prefix##Array1f) X(Prefix##Array2f)                 \
  X(Prefix##Array3f) X(Prefix##Array4f) X(Prefix##Array1i) X(Prefix##Array2i) X(Prefix##Array3i)           \
  X(Prefix##Array4i) X(Prefix##ArrayMatrix)
