#pragma once
// A draw object of the OpenGL renderer: its shader and graphics state, shared with the command
// that brought them, and the draw-property records it draws, in the order they were added.

#include <DazeriDodeda/GfxStateProperties.h>
#include <DazeriDodeda/Handle.h>
#include <DazeriDodeda/ShaderStateProperties.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace dazeridodeda
{

class DrawGL
{
public:
  void create(std::shared_ptr<const ShaderStateCoreProperties> shader, std::shared_ptr<const GfxStateProperties> gfx)
  {
    update(std::move(shader), std::move(gfx));
  }
  void update(std::shared_ptr<const ShaderStateCoreProperties> shader, std::shared_ptr<const GfxStateProperties> gfx)
  {
    m_shaderProperties = std::move(shader);
    m_gfxStateProperties = std::move(gfx);
  }
  void addDrawProperties(const DrawPropertiesHandle& handle) { m_drawProperties.push_back(handle); }
  void removeDrawProperties(const DrawPropertiesHandle& handle)
  {
    m_drawProperties.erase(std::remove(m_drawProperties.begin(), m_drawProperties.end(), handle),
                           m_drawProperties.end());
  }
  void removeAllDrawProperties() { m_drawProperties.clear(); }
  void destroy() {}

  const std::vector<DrawPropertiesHandle>& getDrawProperties() const { return m_drawProperties; }
  const std::shared_ptr<const ShaderStateCoreProperties>& getShaderProperties() const { return m_shaderProperties; }
  const std::shared_ptr<const GfxStateProperties>& getGfxStateProperties() const { return m_gfxStateProperties; }

private:
  std::shared_ptr<const ShaderStateCoreProperties> m_shaderProperties;
  std::shared_ptr<const GfxStateProperties> m_gfxStateProperties;
  std::vector<DrawPropertiesHandle> m_drawProperties;
};

} // namespace dazeridodeda
