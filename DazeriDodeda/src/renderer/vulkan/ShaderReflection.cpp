// Resource reflection of linked programs, resource and format names, and pipeline layouts.

#include "renderer/vulkan/ShaderProgram.h"

#include "utils/Logger.h"

#include <glslang/MachineIndependent/localintermediate.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

struct ValueType
{
  vk::Format format;
  uint32_t stride;
  ShaderProgram::ResourceType list = ShaderProgram::DEFAULT_UNIFORM;
};

bool isSamplerType(int glType)
{
  if (glType == 0x8DC2) // GL_SAMPLER_BUFFER
    return false;
  return (glType >= 0x8B5D && glType <= 0x8B64) || glType == 0x8DC0 || glType == 0x8DC1 ||
         (glType >= 0x8DC3 && glType <= 0x8DC5) || (glType >= 0x8DC9 && glType <= 0x8DD8) ||
         (glType >= 0x900C && glType <= 0x900F) || (glType >= 0x9108 && glType <= 0x910D);
}

// Format, stride and list of a reflected OpenGL type; false when the type is not in the table.
bool lookUpValueType(int glType, ValueType& type)
{
  using F = vk::Format;
  struct Row
  {
    int glType;
    ValueType type;
  };
  static const Row rows[] = {
    {0x1406, {F::eR32Sfloat, 4}},           {0x8B50, {F::eR32G32Sfloat, 8}},
    {0x8B51, {F::eR32G32B32Sfloat, 12}},    {0x8B52, {F::eR32G32B32A32Sfloat, 16}},
    {0x140A, {F::eR64Sfloat, 8}},           {0x8FFC, {F::eR64G64Sfloat, 16}},
    {0x8FFD, {F::eR64G64B64Sfloat, 24}},    {0x8FFE, {F::eR64G64B64A64Sfloat, 32}},
    {0x1404, {F::eR32Sint, 4}},             {0x8B53, {F::eR32G32Sint, 8}},
    {0x8B54, {F::eR32G32B32Sint, 12}},      {0x8B55, {F::eR32G32B32A32Sint, 16}},
    {0x1405, {F::eR32Uint, 4}},             {0x8DC6, {F::eR32G32Uint, 8}},
    {0x8DC7, {F::eR32G32B32Uint, 12}},      {0x8DC8, {F::eR32G32B32A32Uint, 16}},
    {0x8B56, {F::eR32Uint, 4}},             {0x8B57, {F::eR32G32Uint, 8}},
    {0x8B58, {F::eR32G32B32Uint, 12}},      {0x8B59, {F::eR32G32B32A32Uint, 16}},
    {0x8B5A, {F::eR32G32Sfloat, 16}},       {0x8B5B, {F::eR32G32B32Sfloat, 36}},
    {0x8B5C, {F::eR32G32B32A32Sfloat, 64}}, {0x8F46, {F::eR64G64Sfloat, 32}},
    {0x8F47, {F::eR64G64B64Sfloat, 72}},    {0x8F48, {F::eR64G64B64A64Sfloat, 128}},
  };
  for (const Row& row : rows)
  {
    if (row.glType == glType)
    {
      type = row.type;
      return true;
    }
  }
  if (isSamplerType(glType))
  {
    type = {F::eUndefined, 0, ShaderProgram::SAMPLER};
    return true;
  }
  if (glType >= 0x904C && glType <= 0x906C)
  {
    type = {F::eUndefined, 0, ShaderProgram::IMAGE};
    return true;
  }
  return false;
}

const std::pair<vk::ShaderStageFlagBits, const char*> s_stageNames[] = {
  {vk::ShaderStageFlagBits::eVertex, "vertex"},
  {vk::ShaderStageFlagBits::eTessellationControl, "tess_control"},
  {vk::ShaderStageFlagBits::eTessellationEvaluation, "tess_evaluation"},
  {vk::ShaderStageFlagBits::eGeometry, "geometry"},
  {vk::ShaderStageFlagBits::eFragment, "fragment"},
  {vk::ShaderStageFlagBits::eCompute, "compute"},
  {vk::ShaderStageFlagBits::eRaygenKHR, "ray_gen"},
  {vk::ShaderStageFlagBits::eAnyHitKHR, "ray_any_hit"},
  {vk::ShaderStageFlagBits::eClosestHitKHR, "ray_closest_hit"},
  {vk::ShaderStageFlagBits::eMissKHR, "ray_miss"},
  {vk::ShaderStageFlagBits::eIntersectionKHR, "ray_intersect"},
  {vk::ShaderStageFlagBits::eCallableKHR, "ray_callable"},
  {vk::ShaderStageFlagBits::eTaskEXT, "task"},
  {vk::ShaderStageFlagBits::eMeshEXT, "mesh"},
};

const char* const s_resourceTypeNames[ShaderProgram::NUM_RESOURCE_TYPES] = {
  "UNIFORM_VARIABLE", "UNIFORM_BLOCK", "VERTEX_INPUT", "FRAGMENT_OUTPUT", "BUFFER_VARIABLE",
  "BUFFER_BLOCK",     "ATOMIC_COUNTER", "SAMPLER",     "IMAGE",           "ACCELERATION_STRUCTURE"};

const std::pair<vk::Format, const char*> s_formatNames[] = {
  {vk::Format::eR32Sfloat, "float"},           {vk::Format::eR32G32Sfloat, "vec2"},
  {vk::Format::eR32G32B32Sfloat, "vec3"},      {vk::Format::eR32G32B32A32Sfloat, "vec4"},
  {vk::Format::eR64Sfloat, "double"},          {vk::Format::eR64G64Sfloat, "dvec2"},
  {vk::Format::eR64G64B64Sfloat, "dvec3"},     {vk::Format::eR64G64B64A64Sfloat, "dvec4"},
  {vk::Format::eR32Sint, "int"},               {vk::Format::eR32G32Sint, "ivec2"},
  {vk::Format::eR32G32B32Sint, "ivec3"},       {vk::Format::eR32G32B32A32Sint, "ivec4"},
  {vk::Format::eR32Uint, "uint"},              {vk::Format::eR32G32Uint, "uvec2"},
  {vk::Format::eR32G32B32Uint, "uvec3"},       {vk::Format::eR32G32B32A32Uint, "uvec4"},
};

} // namespace

const char* shaderStageName(vk::ShaderStageFlagBits stage)
{
  for (const auto& entry : s_stageNames)
  {
    if (entry.first == stage)
      return entry.second;
  }
  return "";
}

vk::ShaderStageFlagBits shaderStageFromName(const char* name)
{
  for (const auto& entry : s_stageNames)
  {
    if (name && std::strcmp(entry.second, name) == 0)
      return entry.first;
  }
  return vk::ShaderStageFlagBits{};
}

std::vector<std::string> shaderStageNames(vk::ShaderStageFlags stages)
{
  std::vector<std::string> names;
  for (const auto& entry : s_stageNames)
  {
    if (stages & entry.first)
      names.emplace_back(entry.second);
  }
  return names;
}

const char* formatName(vk::Format format)
{
  for (const auto& entry : s_formatNames)
  {
    if (entry.first == format)
      return entry.second;
  }
  return "";
}

vk::Format formatFromName(const char* name)
{
  for (const auto& entry : s_formatNames)
  {
    if (name && std::strcmp(entry.second, name) == 0)
      return entry.first;
  }
  return vk::Format::eUndefined;
}

const char* ShaderProgram::resourceTypeName(ResourceType type)
{
  return type < NUM_RESOURCE_TYPES ? s_resourceTypeNames[type] : "";
}

ShaderProgram::ResourceType ShaderProgram::resourceTypeFromName(const char* name)
{
  for (uint32_t i = 0; i < NUM_RESOURCE_TYPES; ++i)
  {
    if (name && std::strcmp(s_resourceTypeNames[i], name) == 0)
      return static_cast<ResourceType>(i);
  }
  return NUM_RESOURCE_TYPES;
}

void ShaderProgram::addResource(ResourceType type, ResourceInfos&& infos)
{
  if (type == UNIFORM_BLOCK && infos.name == "gl_DefaultUniformBlock")
  {
    m_defaultUniformBlockSize = static_cast<size_t>(std::max(infos.size, 0));
    m_defaultUniformBlockBinding = infos.binding;
  }
  m_resourceInfoMap[infos.name] = infos;
  m_resources[type].push_back(std::move(infos));
}

void ShaderProgram::updateResourceMap(const glslang::TProgram& program)
{
  // The seven reflected lists, in the order of the first seven kinds.
  auto count = [&program](uint32_t list) {
    switch (list)
    {
    case DEFAULT_UNIFORM: return program.getNumUniformVariables();
    case UNIFORM_BLOCK: return program.getNumUniformBlocks();
    case VERTEX_INPUT: return program.getNumPipeInputs();
    case FRAGMENT_OUTPUT: return program.getNumPipeOutputs();
    case BUFFER_VARIABLE: return program.getNumBufferVariables();
    case BUFFER_BLOCK: return program.getNumBufferBlocks();
    default: return program.getNumAtomicCounters();
    }
  };
  auto element = [&program](uint32_t list, int index) -> const glslang::TObjectReflection& {
    switch (list)
    {
    case DEFAULT_UNIFORM: return program.getUniform(index);
    case UNIFORM_BLOCK: return program.getUniformBlock(index);
    case VERTEX_INPUT: return program.getPipeInput(index);
    case FRAGMENT_OUTPUT: return program.getPipeOutput(index);
    case BUFFER_VARIABLE: return program.getBufferVariable(index);
    case BUFFER_BLOCK: return program.getBufferBlock(index);
    default: return program.getAtomicCounter(index);
    }
  };
  for (uint32_t k = DEFAULT_UNIFORM; k <= ATOMIC_COUNTER; ++k)
  {
    const int objects = count(k);
    m_resources[k].reserve(m_resources[k].size() + static_cast<size_t>(std::max(objects, 0)));
    for (int i = 0; i < objects; ++i)
    {
      const glslang::TObjectReflection& object = element(k, i);
      ValueType valueType{};
      const bool known = lookUpValueType(object.glDefineType, valueType);
      ResourceType kind = static_cast<ResourceType>(k);
      if (k == DEFAULT_UNIFORM)
      {
        const glslang::TType* type = object.getType();
        if (known)
          kind = valueType.list;
        else if (type && type->getBasicType() == glslang::EbtSampler)
          kind = SAMPLER;
        else if (type && type->getBasicType() == glslang::EbtAccStruct)
          kind = ACCELERATION_STRUCTURE;
      }
      ResourceInfos infos;
      infos.name = object.name;
      infos.binding = object.getBinding();
      // glslang 12's reflection has no layoutLocation(): the qualifier holds it, 4095 when unset.
      if (object.getType())
        infos.location = object.getType()->getQualifier().layoutLocation;
      infos.offset = object.offset;
      infos.size = object.size;
      infos.counterIndex = object.counterIndex;
      infos.stages = translate(object.stages);
      if (known)
      {
        infos.format = valueType.format;
        infos.stride = valueType.stride;
      }
      addResource(kind, std::move(infos));
    }
  }
}

const ShaderProgram::ResourceInfos* ShaderProgram::getResourceInfo(const std::string& name) const
{
  const auto found = m_resourceInfoMap.find(name);
  return found == m_resourceInfoMap.end() ? nullptr : &found->second;
}

int ShaderProgram::getResourceBinding(const std::string& name) const
{
  const ResourceInfos* infos = getResourceInfo(name);
  return infos ? infos->binding : -1;
}

int ShaderProgram::getUniformOffset(const std::string& name) const
{
  const ResourceInfos* infos = getResourceInfo(name);
  return infos ? infos->offset : -1;
}

void ShaderProgram::updateDescriptorSetLayout(vk::Device device)
{
  // A set layout left from a failed pipeline layout is in no pipeline yet.
  if (m_descriptorSetLayout && !m_pipelineLayout)
  {
    device.destroyDescriptorSetLayout(m_descriptorSetLayout);
    m_descriptorSetLayout = nullptr;
  }
  createLayout(device, {this}, m_descriptorSetLayout, m_pipelineLayout);
}

vk::PipelineLayout ShaderProgram::getPipelineLayout(vk::Device device)
{
  if (!m_pipelineLayout)
    updateDescriptorSetLayout(device);
  return m_pipelineLayout;
}

std::vector<vk::DescriptorSetLayoutBinding> ShaderProgram::layoutBindings(const std::vector<ShaderProgram*>& programs)
{
  static const std::pair<ResourceType, vk::DescriptorType> kinds[] = {
    {SAMPLER, vk::DescriptorType::eCombinedImageSampler},
    {IMAGE, vk::DescriptorType::eStorageImage},
    {UNIFORM_BLOCK, vk::DescriptorType::eUniformBuffer},
    {BUFFER_BLOCK, vk::DescriptorType::eStorageBuffer},
    {ACCELERATION_STRUCTURE, vk::DescriptorType::eAccelerationStructureKHR},
  };
  std::vector<vk::DescriptorSetLayoutBinding> bindings;
  std::set<int32_t> used;
  for (const ShaderProgram* program : programs)
  {
    for (const auto& kind : kinds)
    {
      for (const ResourceInfos& resource : program->m_resources[kind.first])
      {
        if (resource.binding < 0 || !used.insert(resource.binding).second)
          continue;
        bindings.emplace_back(static_cast<uint32_t>(resource.binding), kind.second, 1, vk::ShaderStageFlagBits::eAll,
                              nullptr);
      }
    }
  }
  return bindings;
}

void ShaderProgram::createLayout(vk::Device device, const std::vector<ShaderProgram*>& programs,
                                 vk::DescriptorSetLayout& descriptorSetLayout, vk::PipelineLayout& pipelineLayout)
{
  const std::vector<vk::DescriptorSetLayoutBinding> bindings = layoutBindings(programs);
  try
  {
    descriptorSetLayout = device.createDescriptorSetLayout(
      vk::DescriptorSetLayoutCreateInfo(vk::DescriptorSetLayoutCreateFlagBits::ePushDescriptorKHR, bindings));
  }
  catch (const vk::SystemError& e)
  {
    Logger::error("[Renderer] Failed to create descriptor set layout: {}", e.what());
  }
  if (!descriptorSetLayout)
    return; // no pipeline layout without its set layout
  try
  {
    pipelineLayout = device.createPipelineLayout(vk::PipelineLayoutCreateInfo({}, descriptorSetLayout));
  }
  catch (const vk::SystemError& e)
  {
    Logger::error("[Renderer] Failed to create pipeline layout: {}", e.what());
  }
}

} // namespace vulkan
} // namespace dazeridodeda
