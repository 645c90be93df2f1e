#pragma once
// A compute dispatch with its shader state. A one-shot compute runs once after each create or
// update.

#include <DazeriDodeda/ResourceProperties.h>
#include <DazeriDodeda/ShaderStateProperties.h>

#include <memory>

namespace dazeridodeda
{

class ComputeGL
{
public:
  ComputeGL() = default;
  void create(const ComputeProperties& properties, const std::shared_ptr<const ShaderStateCoreProperties>& shader);
  void update(const ComputeProperties& properties, const std::shared_ptr<const ShaderStateCoreProperties>& shader);
  const ComputeProperties& getComputeProperties() const { return m_computeProperties; }
  const ShaderStateCoreProperties& getShaderState() const { return *m_shaderProperties; }
  bool shouldExecute() const { return m_shouldExecute; }
  void dispatch();
  void destroy() {}

private:
  ComputeProperties m_computeProperties;
  std::shared_ptr<const ShaderStateCoreProperties> m_shaderProperties;
  bool m_shouldExecute = true;
};

} // namespace dazeridodeda
