#pragma once
// One small object per live resource of the logging renderer. Each operation writes one trace
// line: its arguments in order, each followed by one space.

#include "utils/Logger.h"

#include <DazeriDodeda/DrawProperties.h>
#include <DazeriDodeda/GfxStateProperties.h>
#include <DazeriDodeda/Handle.h>
#include <DazeriDodeda/ResourceProperties.h>
#include <DazeriDodeda/ShaderStateProperties.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dazeridodeda
{

struct BaseResourceLog
{
  Handle_t index = invalidHandle;

  // Writes every argument followed by one space, at trace level. 8-bit values print as
  // numbers.
  template <typename... Args> static void logfunc(const Args&... args)
  {
    std::string format;
    format.reserve(3 * sizeof...(Args));
    for (size_t i = 0; i < sizeof...(Args); ++i)
      format += "{} ";
    Logger::trace(format, printable(args)...);
  }

private:
  template <typename T> static const T& printable(const T& value) { return value; }
  static unsigned int printable(const uint8_t& value) { return value; }
};

struct IndexBufferLog : BaseResourceLog
{
  using concept_type = concept::IndexBufferConcept;
  void create(const IndexBufferProperties& properties);
  void update(const IndexBufferProperties& properties);
  void destroy();
};

struct VertexBufferLog : BaseResourceLog
{
  using concept_type = concept::VertexBufferConcept;
  void create(const VertexBufferProperties& properties);
  void update(const VertexBufferProperties& properties);
  void destroy();
};

struct RenderTargetLog : BaseResourceLog
{
  using concept_type = concept::RenderTargetConcept;
  void create(const RenderTargetProperties& properties);
  void destroy();
};

struct ViewportLog : BaseResourceLog
{
  using concept_type = concept::ViewportConcept;
  void create(const ViewportProperties& properties);
  void update(const ViewportProperties& properties);
  void destroy();
};

struct TextureLog : BaseResourceLog
{
  using concept_type = concept::TextureConcept;
  void create(const TextureProperties& properties);
  void update(const TextureProperties& properties);
  void resize(uint32_t width, uint32_t height, uint32_t depth);
  void destroy();
};

struct SamplerLog : BaseResourceLog
{
  using concept_type = concept::SamplerConcept;
  void create(const SamplerProperties& properties);
  void destroy();
};

struct QueryLog : BaseResourceLog
{
  using concept_type = concept::QueryConcept;
  void create(const QueryProperties& properties);
  void destroy();
};

struct DrawLog : BaseResourceLog
{
  using concept_type = concept::DrawConcept;
  void create(const std::shared_ptr<const ShaderStateCoreProperties>& shaderState,
              const std::shared_ptr<const GfxStateProperties>& gfxState);
  void update(const std::shared_ptr<const ShaderStateCoreProperties>& shaderState,
              const std::shared_ptr<const GfxStateProperties>& gfxState);
  void destroy();
  void addDrawProperties(Handle_t handle);
  // Removes every occurrence.
  void removeDrawProperties(Handle_t handle);
  void removeAllDrawProperties();

  std::shared_ptr<const ShaderStateCoreProperties> m_shaderProperties;
  std::shared_ptr<const GfxStateProperties> m_gfxStateProperties;
  std::vector<uint32_t> m_drawProperties;

private:
  void store(const char* verb, const std::shared_ptr<const ShaderStateCoreProperties>& shaderState,
             const std::shared_ptr<const GfxStateProperties>& gfxState);
};

struct ComputeLog : BaseResourceLog
{
  using concept_type = concept::ComputeConcept;
  void create(const ComputeProperties& properties, const std::shared_ptr<const ShaderStateCoreProperties>& shaderState);
  void update(const ComputeProperties& properties, const std::shared_ptr<const ShaderStateCoreProperties>& shaderState);
  void destroy();

  ComputeProperties m_computeProperties;
  std::shared_ptr<const ShaderStateCoreProperties> m_shaderProperties;

private:
  void store(const char* verb, const ComputeProperties& properties,
             const std::shared_ptr<const ShaderStateCoreProperties>& shaderState);
};

struct DrawPropertiesLog : BaseResourceLog
{
  using concept_type = concept::DrawPropertiesConcept;
  void create(const DrawProperties& properties);
  void update(const DrawProperties& properties);
  void destroy();
};

struct RayTracingLog : BaseResourceLog
{
  using concept_type = concept::RayTracingConcept;
  void create(const RayTracingParameters& parameters);
  void update(const RayTracingParameters& parameters);
  void destroy();
  void addRayTracingProperties(Handle_t drawHandle);
  // Removes every occurrence.
  void removeRayTracingProperties(Handle_t drawHandle);
  void removeAllRayTracingProperties();

  RayTracingParameters m_parameters;
  std::vector<uint32_t> m_properties;
};

// The name of a query type as the trace writes it; "null" for a value outside the enumeration.
const char* queryTypeName(int type);

} // namespace dazeridodeda
