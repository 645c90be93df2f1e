// Shader objects and programs on lavapipe under the validation layer: parsing, linking, SPIR-V
// generation (every module passes spirv-val), reflection checked against SPIRV-Cross, layout
// bindings, and the inverted tessellation vertex order.

#include "ShaderTestSupport.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <glslang/MachineIndependent/localintermediate.h>

#include <algorithm>
#include <map>
#include <sstream>

using namespace dazeridodeda;
using namespace dazeridodeda::test;
using namespace dazeridodeda::vulkan;

namespace
{

using textured::fragmentSource;
using textured::vertexSource;

// A block with scalars, vectors, matrices and an array, used whole, and loose uniforms that
// glslang gathers into the default uniform block.
const char* const blockSource = R"(#version 460
layout(location = 0) out vec4 color;
layout(std140, binding = 1) uniform Params
{
  float s;
  vec2 v2;
  vec3 v3;
  mat3 m3;
  mat4 m4;
  float arr[3];
  ivec4 iv;
  vec4 tail;
} params;
uniform float looseScalar;
uniform vec3 looseVector;
uniform mat3 looseMatrix;
uniform vec4 looseArray[2];
uniform mat4 looseMat4;
void main()
{
  color = vec4(params.s) + params.v2.xyxy + params.v3.xyzz + params.m3[1].xyzz + params.m4[2] + params.arr[2] +
          vec4(params.iv) + params.tail + looseScalar + looseVector.xyzz + looseMatrix[2].xyzz + looseArray[1] +
          looseMat4[3];
}
)";

boost::property_tree::ptree parseJson(const std::string& text)
{
  std::istringstream in(text);
  boost::property_tree::ptree tree;
  boost::property_tree::read_json(in, tree);
  return tree;
}

// Member offsets (sorted) and size of every uniform block SPIRV-Cross finds, by binding.
struct OracleBlock
{
  std::vector<int> offsets;
  int size = 0;
};

std::map<int, OracleBlock> oracleBlocks(const boost::property_tree::ptree& reflection)
{
  std::map<int, OracleBlock> blocks;
  const auto ubos = reflection.get_child_optional("ubos");
  if (!ubos)
    return blocks;
  for (const auto& ubo : *ubos)
  {
    OracleBlock block;
    block.size = ubo.second.get<int>("block_size");
    const std::string type = ubo.second.get<std::string>("type");
    for (const auto& member : reflection.get_child("types").get_child(type).get_child("members"))
      block.offsets.push_back(member.second.get<int>("offset"));
    std::sort(block.offsets.begin(), block.offsets.end());
    blocks[ubo.second.get<int>("binding")] = block;
  }
  return blocks;
}

} // namespace

TEST(ShaderStages, TranslationTables)
{
  struct Case
  {
    SbEnums::ShaderType type;
    EShLanguage language;
    vk::ShaderStageFlagBits flag;
    const char* name;
  };
  const Case cases[] = {
    {SbEnums::SHADER_TYPE_VERTEX, EShLangVertex, vk::ShaderStageFlagBits::eVertex, "vertex"},
    {SbEnums::SHADER_TYPE_GEOMETRY, EShLangGeometry, vk::ShaderStageFlagBits::eGeometry, "geometry"},
    {SbEnums::SHADER_TYPE_FRAGMENT, EShLangFragment, vk::ShaderStageFlagBits::eFragment, "fragment"},
    {SbEnums::SHADER_TYPE_TESS_CTRL, EShLangTessControl, vk::ShaderStageFlagBits::eTessellationControl,
     "tess_control"},
    {SbEnums::SHADER_TYPE_TESS_EVAL, EShLangTessEvaluation, vk::ShaderStageFlagBits::eTessellationEvaluation,
     "tess_evaluation"},
    {SbEnums::SHADER_TYPE_COMPUTE, EShLangCompute, vk::ShaderStageFlagBits::eCompute, "compute"},
    {SbEnums::SHADER_TYPE_RAY_GEN, EShLangRayGen, vk::ShaderStageFlagBits::eRaygenKHR, "ray_gen"},
    {SbEnums::SHADER_TYPE_RAY_MISS, EShLangMiss, vk::ShaderStageFlagBits::eMissKHR, "ray_miss"},
    {SbEnums::SHADER_TYPE_ANY_HIT, EShLangAnyHit, vk::ShaderStageFlagBits::eAnyHitKHR, "ray_any_hit"},
    {SbEnums::SHADER_TYPE_CLOSEST_HIT, EShLangClosestHit, vk::ShaderStageFlagBits::eClosestHitKHR, "ray_closest_hit"},
    {SbEnums::SHADER_TYPE_INTERSECTION, EShLangIntersect, vk::ShaderStageFlagBits::eIntersectionKHR, "ray_intersect"},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(translateShaderStage(c.type), c.language) << c.name;
    EXPECT_EQ(translateShaderStage(c.language), c.flag) << c.name;
    EXPECT_STREQ(shaderStageName(c.flag), c.name);
    EXPECT_EQ(shaderStageFromName(c.name), c.flag);
  }
  EXPECT_EQ(translateShaderStage(SbEnums::SHADER_TYPE_LAST), EShLangCount);
  EXPECT_EQ(translateShaderStage(EShLangTask), vk::ShaderStageFlagBits::eTaskEXT);
  EXPECT_EQ(translateShaderStage(EShLangMesh), vk::ShaderStageFlagBits::eMeshEXT);
  EXPECT_EQ(translate(EShLanguageMask(EShLangVertexMask | EShLangFragmentMask)),
            vk::ShaderStageFlagBits::eVertex | vk::ShaderStageFlagBits::eFragment);
  EXPECT_EQ(shaderStageFromName("Vertex"), vk::ShaderStageFlagBits{});
  EXPECT_STREQ(shaderStageName(vk::ShaderStageFlagBits::eAll), "");
  EXPECT_EQ(shaderStageNames(vk::ShaderStageFlagBits::eFragment | vk::ShaderStageFlagBits::eVertex),
            (std::vector<std::string>{"vertex", "fragment"}));

  EXPECT_STREQ(ShaderProgram::resourceTypeName(ShaderProgram::DEFAULT_UNIFORM), "UNIFORM_VARIABLE");
  EXPECT_EQ(ShaderProgram::resourceTypeFromName("UNIFORM_VARIABLE"), ShaderProgram::DEFAULT_UNIFORM);
  EXPECT_EQ(ShaderProgram::resourceTypeFromName("DEFAULT_UNIFORM"), ShaderProgram::NUM_RESOURCE_TYPES);
  EXPECT_EQ(ShaderProgram::resourceTypeFromName("ACCELERATION_STRUCTURE"), ShaderProgram::ACCELERATION_STRUCTURE);
  EXPECT_STREQ(formatName(vk::Format::eR32G32B32Sfloat), "vec3");
  EXPECT_EQ(formatFromName("uvec4"), vk::Format::eR32G32B32A32Uint);
  EXPECT_EQ(formatFromName(""), vk::Format::eUndefined);
  EXPECT_STREQ(formatName(vk::Format::eR8Unorm), "");
}

TEST(TessellationOrder, ExecutionModesAreSwapped)
{
  // Header, OpExecutionMode %1 VertexOrderCcw, OpExecutionMode %1 SpacingEqual, OpExecutionMode %1 VertexOrderCw.
  std::vector<uint32_t> words = {0x07230203, 0x10600, 0, 10, 0, (3u << 16) | 16, 1, 5, (3u << 16) | 16, 1, 1,
                                 (3u << 16) | 16, 1, 4};
  EXPECT_EQ(invertTessellationVertexOrder(words), 2u);
  EXPECT_EQ(words[7], 4u);
  EXPECT_EQ(words[10], 1u);
  EXPECT_EQ(words[13], 5u);
  // A truncated instruction stops the walk instead of reading past the end.
  std::vector<uint32_t> truncated = {0x07230203, 0x10600, 0, 10, 0, (9u << 16) | 16, 1, 5};
  EXPECT_EQ(invertTessellationVertexOrder(truncated), 0u);
}

using ShaderObjectTest = ShaderTest;

TEST_F(ShaderObjectTest, ParsingRules)
{
  ShaderObject object;
  EXPECT_EQ(object.getShader(), nullptr);

  struct Case
  {
    const char* name;
    SbEnums::ShaderType type;
    std::string source;
    bool parses;
    const char* logHas;
  };
  const Case cases[] = {
    // 'texture' with a sampler and 'layout(binding)' need 4.20 and above; read as 4.60.
    {"no #version", SbEnums::SHADER_TYPE_FRAGMENT,
     "layout(location = 0) out vec4 c;\nlayout(binding = 0) uniform sampler2D s;\nvoid main() { c = texture(s, vec2(0.5)); }\n",
     true, ""},
    {"broken", SbEnums::SHADER_TYPE_VERTEX, "#version 460\nvoid main() { gl_Position = vec4(undeclaredName); }\n",
     false, "undeclaredName"},
    {"include", SbEnums::SHADER_TYPE_VERTEX,
     "#version 460\n#extension GL_GOOGLE_include_directive : require\n#include \"other.glsl\"\nvoid main() {}\n", false,
     "other.glsl"},
    {"loose uniforms", SbEnums::SHADER_TYPE_VERTEX, vertexSource, true, ""},
    {"warning", SbEnums::SHADER_TYPE_VERTEX,
     "#version 460\n#extension GL_EXT_unknown_thing : warn\nvoid main() { gl_Position = vec4(0.0); }\n", true,
     "GL_EXT_unknown_thing"},
    {"not a stage", SbEnums::SHADER_TYPE_LAST, "void main() {}\n", false, "Invalid shader type 11"},
  };
  for (const Case& c : cases)
  {
    ShaderObjectProperties properties;
    properties.type = c.type;
    properties.sourceCode = c.source;
    EXPECT_EQ(object.create(properties), c.parses) << c.name;
    std::string log;
    object.getErrorMessage(log);
    EXPECT_NE(log.find(c.logHas), std::string::npos) << c.name << ": " << log;
    if (c.type != SbEnums::SHADER_TYPE_LAST)
    {
      ASSERT_NE(object.getShader(), nullptr) << c.name;
      EXPECT_EQ(object.getShader()->getStage(), translateShaderStage(c.type)) << c.name;
    }
    if (std::string(c.name) == "no #version") {
      EXPECT_EQ(object.getShader()->getIntermediate()->getVersion(), 460);
    }
  }
  object.destroy();
  EXPECT_EQ(object.getShader(), nullptr);
  std::string log;
  object.getErrorMessage(log);
  EXPECT_NE(log.find("Invalid shader type"), std::string::npos); // the message outlives destroy
}

using ShaderProgramTest = ShaderTest;

TEST_F(ShaderProgramTest, StagesInPipelineOrderWithReflectedResources)
{
  auto fragment = shader(SbEnums::SHADER_TYPE_FRAGMENT, fragmentSource);
  auto vertex = shader(SbEnums::SHADER_TYPE_VERTEX, vertexSource);
  ShaderProgram& program = newProgram();
  ASSERT_TRUE(program.create(device(), *m_frames, {fragment.get(), vertex.get()}, ""));
  ASSERT_EQ(program.getShaderStages().size(), 2u);
  EXPECT_EQ(program.getShaderStages()[0].stage, vk::ShaderStageFlagBits::eVertex);
  EXPECT_EQ(program.getShaderStages()[1].stage, vk::ShaderStageFlagBits::eFragment);
  EXPECT_STREQ(program.getShaderStages()[0].pName, "main");
  EXPECT_EQ(m_modules.size(), 2u);

  const ShaderProgram::ResourceInfos* position = program.getResourceInfo("position");
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(position->format, vk::Format::eR32G32B32Sfloat);
  EXPECT_EQ(position->stride, 12u);
  EXPECT_EQ(position->location, 0u);
  EXPECT_EQ(program.getResourceInfo("texCoord")->location, 3u);
  EXPECT_EQ(program.getResourceInfos(ShaderProgram::VERTEX_INPUT).size(), 2u);
  ASSERT_EQ(program.getResourceInfos(ShaderProgram::FRAGMENT_OUTPUT).size(), 1u);
  EXPECT_EQ(program.getResourceInfos(ShaderProgram::FRAGMENT_OUTPUT)[0].name, "color");

  const ShaderProgram::ResourceInfos* image = program.getResourceInfo("image");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(program.getResourceInfos(ShaderProgram::SAMPLER).size(), 1u);
  EXPECT_GE(image->binding, 0);
  EXPECT_EQ(image->stages, vk::ShaderStageFlags(vk::ShaderStageFlagBits::eFragment));

  const ShaderProgram::ResourceInfos* gain = program.getResourceInfo("gain");
  ASSERT_NE(gain, nullptr);
  EXPECT_EQ(gain->format, vk::Format::eR32Sfloat);
  EXPECT_EQ(gain->stride, 4u);
  const ShaderProgram::ResourceInfos* mvp = program.getResourceInfo("modelViewProjection");
  ASSERT_NE(mvp, nullptr);
  EXPECT_EQ(mvp->stride, 64u);
  // Members of the default block carry the stages of the block.
  EXPECT_TRUE(mvp->stages & vk::ShaderStageFlagBits::eVertex);
  EXPECT_NE(gain->offset, mvp->offset);

  const ShaderProgram::ResourceInfos* block = program.getResourceInfo("gl_DefaultUniformBlock");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(program.getDefaultUniformBlockBinding(), block->binding);
  EXPECT_EQ(program.getDefaultUniformBlockSize(), size_t(block->size));
  EXPECT_GE(program.getDefaultUniformBlockSize(), 68u);
  EXPECT_NE(block->binding, image->binding);
  EXPECT_EQ(program.getResourceBinding("nothing"), -1);
  EXPECT_EQ(program.getResourceInfo("nothing"), nullptr);
  EXPECT_EQ(program.getUniformOffset("gain"), gain->offset);

  // The layout holds the sampler and the default block, and is usable for a pipeline layout.
  const std::vector<vk::DescriptorSetLayoutBinding> bindings = ShaderProgram::layoutBindings({&program});
  ASSERT_EQ(bindings.size(), 2u);
  EXPECT_EQ(bindings[0].descriptorType, vk::DescriptorType::eCombinedImageSampler);
  EXPECT_EQ(int(bindings[0].binding), image->binding);
  EXPECT_EQ(bindings[1].descriptorType, vk::DescriptorType::eUniformBuffer);
  EXPECT_EQ(bindings[1].stageFlags, vk::ShaderStageFlagBits::eAll);
  EXPECT_TRUE(program.getDescriptorSetLayout());
  EXPECT_TRUE(program.getPipelineLayout(device()));

  // A second create hands the first modules and layouts over before building again.
  ASSERT_TRUE(program.create(device(), *m_frames, {vertex.get(), fragment.get()}, ""));
  program.destroy(device(), *m_frames);
  EXPECT_TRUE(program.getShaderStages().empty());
  EXPECT_FALSE(program.getPipelineLayout(device()) == vk::PipelineLayout()); // rebuilt on demand
  program.destroy(device(), *m_frames);
}

TEST_F(ShaderProgramTest, FailedLinkGivesTheLinkLogAndNoStages)
{
  auto vertex = shader(SbEnums::SHADER_TYPE_VERTEX, vertexSource);
  auto secondVertex = shader(SbEnums::SHADER_TYPE_VERTEX, vertexSource); // two main() in one stage
  ShaderProgram& program = newProgram();
  EXPECT_FALSE(program.create(device(), *m_frames, {vertex.get(), secondVertex.get()}, ""));
  std::string log;
  program.getErrorMessage(log);
  EXPECT_NE(log.find("main"), std::string::npos) << log;
  EXPECT_TRUE(program.getShaderStages().empty());
  EXPECT_FALSE(program.getDescriptorSetLayout());

  ShaderObject empty;
  EXPECT_FALSE(program.create(device(), *m_frames, {&empty}, ""));
  program.getErrorMessage(log);
  EXPECT_NE(log.find("holds no parsed shader"), std::string::npos) << log;

  // Never built: destroy connects nothing.
  ShaderProgram idle;
  idle.destroy(device(), *m_frames);
  EXPECT_TRUE(idle.getShaderStages().empty());
}

TEST_F(ShaderProgramTest, BlockOffsetsAndSizesMatchSpirvCross)
{
  auto fragment = shader(SbEnums::SHADER_TYPE_FRAGMENT, blockSource);
  ShaderProgram& program = newProgram();
  ASSERT_TRUE(program.create(device(), *m_frames, {fragment.get()}, ""));
  const Module* module = this->module(vk::ShaderStageFlagBits::eFragment);
  ASSERT_NE(module, nullptr);
  const std::map<int, OracleBlock> oracle = oracleBlocks(parseJson(tool("spirv-cross", "--reflect", module->words)));

  const std::vector<ShaderProgram::ResourceInfos>& blocks = program.getResourceInfos(ShaderProgram::UNIFORM_BLOCK);
  ASSERT_EQ(blocks.size(), 2u);
  ASSERT_EQ(oracle.size(), 2u);
  for (const ShaderProgram::ResourceInfos& block : blocks)
  {
    ASSERT_TRUE(oracle.count(block.binding)) << block.name;
    const OracleBlock& expected = oracle.at(block.binding);
    EXPECT_EQ(block.size, expected.size) << block.name;
    // Members of this block: prefixed with the block name, or loose uniforms of the default block.
    const bool isDefault = block.name == "gl_DefaultUniformBlock";
    std::vector<int> offsets;
    for (const ShaderProgram::ResourceInfos& uniform : program.getResourceInfos(ShaderProgram::DEFAULT_UNIFORM))
    {
      const bool member = uniform.name.rfind(block.name + ".", 0) == 0;
      if (member || (isDefault && uniform.name.find('.') == std::string::npos))
        offsets.push_back(uniform.offset);
    }
    std::sort(offsets.begin(), offsets.end());
    EXPECT_EQ(offsets, expected.offsets) << block.name;
  }
  std::string names;
  for (const auto& uniform : program.getResourceInfos(ShaderProgram::DEFAULT_UNIFORM))
    names += uniform.name + " ";
  for (const char* name : {"Params.m3", "Params.arr", "Params.iv", "looseArray", "looseMatrix"})
    ASSERT_NE(program.getResourceInfo(name), nullptr) << name << " not in " << names;
  EXPECT_EQ(program.getResourceInfo("Params.m3")->stride, 36u);
  EXPECT_EQ(program.getResourceInfo("Params.m3")->format, vk::Format::eR32G32B32Sfloat);
  EXPECT_EQ(program.getResourceInfo("Params.arr")->size, 3);
  EXPECT_EQ(program.getResourceInfo("Params.iv")->format, vk::Format::eR32G32B32A32Sint);
  EXPECT_EQ(program.getResourceInfo("looseArray")->size, 2);
  EXPECT_EQ(program.getResourceInfo("looseMatrix")->stride, 36u);
  EXPECT_EQ(program.getResourceBinding("Params"), 1);
}

TEST_F(ShaderProgramTest, ValueTypesAndResourceKinds)
{
  auto compute = shader(SbEnums::SHADER_TYPE_COMPUTE, R"(#version 460
layout(local_size_x = 1) in;
layout(std430, binding = 3) buffer Data { vec4 values[]; } data;
layout(binding = 4, rgba8) uniform image2D target;
uniform samplerBuffer texels;
uniform mat2x3 oddMatrix;
uniform dvec2 preciseValue;
void main()
{
  data.values[0] = texelFetch(texels, 0) + vec4(oddMatrix[1], float(preciseValue.y));
  imageStore(target, ivec2(0), data.values[1]);
}
)");
  ShaderProgram& program = newProgram();
  ASSERT_TRUE(program.create(device(), *m_frames, {compute.get()}, ""));
  const ShaderProgram::ResourceInfos* texels = program.getResourceInfo("texels");
  ASSERT_NE(texels, nullptr);
  EXPECT_EQ(program.getResourceInfos(ShaderProgram::SAMPLER).size(), 1u); // through its basic type
  EXPECT_EQ(texels->format, vk::Format::eUndefined);
  const ShaderProgram::ResourceInfos* odd = program.getResourceInfo("oddMatrix");
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->format, vk::Format::eUndefined);
  EXPECT_EQ(odd->stride, 0u);
  EXPECT_EQ(program.getResourceInfo("preciseValue")->format, vk::Format::eR64G64Sfloat);
  EXPECT_EQ(program.getResourceInfos(ShaderProgram::IMAGE).size(), 1u);
  EXPECT_EQ(program.getResourceBinding("target"), 4);
  ASSERT_EQ(program.getResourceInfos(ShaderProgram::BUFFER_BLOCK).size(), 1u);
  EXPECT_EQ(program.getResourceBinding("Data"), 3);
  EXPECT_FALSE(program.getResourceInfos(ShaderProgram::BUFFER_VARIABLE).empty());

  const std::vector<vk::DescriptorSetLayoutBinding> bindings = ShaderProgram::layoutBindings({&program});
  std::map<uint32_t, vk::DescriptorType> types;
  for (const auto& binding : bindings)
    types[binding.binding] = binding.descriptorType;
  EXPECT_EQ(types[3], vk::DescriptorType::eStorageBuffer);
  EXPECT_EQ(types[4], vk::DescriptorType::eStorageImage);
  EXPECT_EQ(types[uint32_t(texels->binding)], vk::DescriptorType::eCombinedImageSampler);
  program.destroy(device(), *m_frames);
}

TEST_F(ShaderProgramTest, SharedLayoutFirstResourceOfABindingWins)
{
  auto blockAt2 = shader(SbEnums::SHADER_TYPE_FRAGMENT, R"(#version 460
layout(location = 0) out vec4 c;
layout(binding = 2) uniform B { vec4 v; } b;
layout(binding = 0) uniform S { vec4 w; } s;
void main() { c = b.v + s.w; }
)");
  auto samplerAt2 = shader(SbEnums::SHADER_TYPE_FRAGMENT, R"(#version 460
layout(location = 0) out vec4 c;
layout(binding = 2) uniform sampler2D t;
layout(binding = 0) uniform S { vec4 w; } s;
void main() { c = texture(t, vec2(0.5)) + s.w; }
)");
  auto plain = shader(SbEnums::SHADER_TYPE_COMPUTE, "#version 460\nlayout(local_size_x = 1) in;\nvoid main() {}\n");
  ShaderProgram& first = newProgram();
  ShaderProgram& second = newProgram();
  ShaderProgram& none = newProgram();
  ASSERT_TRUE(first.create(device(), *m_frames, {blockAt2.get()}, ""));
  ASSERT_TRUE(second.create(device(), *m_frames, {samplerAt2.get()}, ""));
  ASSERT_TRUE(none.create(device(), *m_frames, {plain.get()}, ""));

  struct Case
  {
    std::vector<ShaderProgram*> programs;
    vk::DescriptorType binding2;
  };
  const Case cases[] = {{{&first, &second}, vk::DescriptorType::eUniformBuffer},
                        {{&second, &first}, vk::DescriptorType::eCombinedImageSampler}};
  for (const Case& c : cases)
  {
    const auto bindings = ShaderProgram::layoutBindings(c.programs);
    ASSERT_EQ(bindings.size(), 2u);
    for (const auto& binding : bindings)
    {
      if (binding.binding == 2)
        EXPECT_EQ(binding.descriptorType, c.binding2);
      else
        EXPECT_EQ(binding.descriptorType, vk::DescriptorType::eUniformBuffer);
    }
    vk::DescriptorSetLayout setLayout;
    vk::PipelineLayout pipelineLayout;
    ShaderProgram::createLayout(device(), c.programs, setLayout, pipelineLayout);
    EXPECT_TRUE(setLayout);
    EXPECT_TRUE(pipelineLayout);
    device().destroyPipelineLayout(pipelineLayout);
    device().destroyDescriptorSetLayout(setLayout);
  }
  EXPECT_TRUE(ShaderProgram::layoutBindings({&none}).empty());
  EXPECT_TRUE(none.getPipelineLayout(device())); // one set without bindings
  for (ShaderProgram* program : {&first, &second, &none})
    program->destroy(device(), *m_frames);
}

TEST_F(ShaderProgramTest, TessellationVertexOrderIsInvertedForVulkan)
{
  auto vertex = shader(SbEnums::SHADER_TYPE_VERTEX, "#version 460\nvoid main() { gl_Position = vec4(0.0); }\n");
  auto control = shader(SbEnums::SHADER_TYPE_TESS_CTRL, R"(#version 460
layout(vertices = 3) out;
void main()
{
  gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
  gl_TessLevelInner[0] = 1.0;
  gl_TessLevelOuter[0] = 1.0; gl_TessLevelOuter[1] = 1.0; gl_TessLevelOuter[2] = 1.0;
}
)");
  struct Case
  {
    const char* layout;
    const char* expected;
  };
  const Case cases[] = {{"triangles, ccw", "VertexOrderCw"}, {"triangles, cw", "VertexOrderCcw"},
                        {"triangles", "VertexOrderCw"}};
  for (const Case& c : cases)
  {
    auto evaluation = shader(SbEnums::SHADER_TYPE_TESS_EVAL, std::string("#version 460\nlayout(") + c.layout +
                                                               ") in;\nvoid main() { gl_Position = gl_in[0].gl_Position "
                                                               "* gl_TessCoord.x; }\n");
    ShaderProgram& program = newProgram();
    ASSERT_TRUE(program.create(device(), *m_frames, {vertex.get(), control.get(), evaluation.get()}, "")) << c.layout;
    const Module* module = this->module(vk::ShaderStageFlagBits::eTessellationEvaluation);
    ASSERT_NE(module, nullptr);
    const std::string disassembly = tool("spirv-dis", "", module->words);
    const std::string other = std::string(c.expected) == "VertexOrderCw" ? "VertexOrderCcw" : "VertexOrderCw";
    EXPECT_NE(disassembly.find(c.expected), std::string::npos) << c.layout << "\n" << disassembly;
    EXPECT_EQ(disassembly.find(other), std::string::npos) << c.layout;
    program.destroy(device(), *m_frames);
  }
}

TEST_F(ShaderProgramTest, DefaultPreferencesOptimiseAndStripNames)
{
  const ShaderProgram::PreferencesConfig& config = ShaderProgram::getPreferencesConfig();
  EXPECT_TRUE(config.enableFileCache);
  EXPECT_FALSE(config.debugShaders);
  EXPECT_TRUE(config.optimizeShaders);
  EXPECT_STREQ(ShaderProgram::getSpirvConfigName(), "spirv_optimized");

  auto fragment = shader(SbEnums::SHADER_TYPE_FRAGMENT, fragmentSource);
  ShaderProgram& program = newProgram();
  ASSERT_TRUE(program.create(device(), *m_frames, {fragment.get()}, ""));
  const std::string disassembly = tool("spirv-dis", "", module(vk::ShaderStageFlagBits::eFragment)->words);
  EXPECT_EQ(disassembly.find("OpName"), std::string::npos); // strip-debug-info ran
  program.destroy(device(), *m_frames);
}

TEST_F(ShaderProgramTest, OneShaderObjectServesSeveralPrograms)
{
  auto vertex = shader(SbEnums::SHADER_TYPE_VERTEX, vertexSource);
  auto fragment = shader(SbEnums::SHADER_TYPE_FRAGMENT, fragmentSource);
  auto other = shader(SbEnums::SHADER_TYPE_FRAGMENT, "#version 460\nlayout(location = 0) out vec4 c;\n"
                                                     "void main() { c = vec4(1.0); }\n");
  std::vector<ShaderProgram*> programs;
  for (int i = 0; i < 4; ++i)
  {
    ShaderProgram& program = newProgram();
    ASSERT_TRUE(program.create(device(), *m_frames, {vertex.get(), i % 2 ? other.get() : fragment.get()}, ""));
    EXPECT_EQ(program.getShaderStages().size(), 2u);
    EXPECT_NE(program.getResourceInfo("modelViewProjection"), nullptr);
    programs.push_back(&program);
  }
  // The vertex module is the same for every program.
  EXPECT_EQ(m_modules.size(), 8u);
  for (size_t i = 2; i < m_modules.size(); i += 2)
    EXPECT_EQ(m_modules[i].words, m_modules[0].words);
  vertex.reset(); // programs keep nothing of their shader objects
  for (ShaderProgram* program : programs)
    EXPECT_TRUE(program->getPipelineLayout(device()));
}
