#pragma once
// Turns a draw's graphics-state record into OpenGL state, whole or only the groups that differ
// from the record last applied; and applies the fixed-function state of legacy render tasks
// (matrices, material and lights, texture-coordinate generation, texture environments).

#include <DazeriDodeda/GfxStateProperties.h>
#include <DazeriDodeda/ShaderStateProperties.h>

#include <Quillon/SoGLGlew.h>

#include <memory>

namespace dazeridodeda
{

class StateGL
{
public:
  StateGL() = default;
  explicit StateGL(std::shared_ptr<const GfxStateProperties> gfxStateProperties)
    : m_gfxStateProperties(std::move(gfxStateProperties))
  {
  }
  StateGL(const StateGL&) = default;
  StateGL& operator=(const StateGL&) = default;
  StateGL(StateGL&&) = default;
  StateGL& operator=(StateGL&&) = default;
  ~StateGL() = default;

  std::shared_ptr<const GfxStateProperties> getGfxStateProperties() const { return m_gfxStateProperties; }

  // Nothing without a record.
  void apply() const;
  void applyDifferential(const GfxStateProperties& currentState) const;

  static void apply(const GfxStateProperties& gfxState);
  static void applyState(const RasterizerProperties& state);
  static void applyState(const ColorOutputProperties& state);
  static void applyState(const ScissorProperties& state);
  static void applyState(const DepthStencilProperties& state);
  static void applyState(const StencilProperties& state, GLenum face);

  // Fixed-function state; compatibility profile only.
  static void applyState(const TransformProperties& transform, const ViewProperties& view);
  static void applyState(const MaterialProperties& material, const LightingProperties& lighting,
                         const LightParametersProperties& lights);
  // An array of 8, one per texture unit.
  static void applyState(const TexGenProperties* texGen);
  static void applyState(const TexEnvProperties& texEnv);

  // GL_POINT, GL_LINE or GL_FILL; a value that names no fill mode fills.
  static GLenum polygonMode(unsigned fillMode);

private:
  std::shared_ptr<const GfxStateProperties> m_gfxStateProperties;
};

} // namespace dazeridodeda
