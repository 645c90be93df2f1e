// Build time of a Vulkan shader program (vertex and fragment stage, optimised SPIR-V): compiled
// from sources with no cache, rebuilt from its cache file without compiling, and, for scale,
// the same two stages through the command-line tools (glslangValidator, then spirv-opt -Os)
// that produce the SPIR-V alone, without Vulkan shader modules.

#include "context/vulkan/ContextDescriptor.h"
#include "renderer/vulkan/FrameManager.h"
#include "renderer/vulkan/ShaderObject.h"
#include "renderer/vulkan/ShaderProgram.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

using namespace dazeridodeda;
using namespace dazeridodeda::vulkan;

namespace
{

const char* const vertexSource = R"(#version 460
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoord;
layout(location = 0) out vec3 viewNormal;
layout(location = 1) out vec2 uv;
uniform mat4 modelView;
uniform mat4 projection;
uniform mat3 normalMatrix;
void main()
{
  viewNormal = normalize(normalMatrix * normal);
  uv = texCoord;
  gl_Position = projection * modelView * vec4(position, 1.0);
}
)";

const char* const fragmentSource = R"(#version 460
layout(location = 0) in vec3 viewNormal;
layout(location = 1) in vec2 uv;
layout(location = 0) out vec4 color;
uniform sampler2D diffuseMap;
uniform vec3 lightDirection;
uniform vec4 baseColor;
uniform float ambient;
void main()
{
  float diffuse = max(dot(normalize(viewNormal), -lightDirection), 0.0);
  vec4 texel = texture(diffuseMap, uv);
  color = vec4(texel.rgb * baseColor.rgb * (ambient + diffuse), texel.a * baseColor.a);
}
)";

// One device, frame manager and glslang set-up for all the benchmarks of the process.
struct Environment
{
  Environment() : descriptor(false), frames(descriptor)
  {
    initializeShaderCompiler();
    char pattern[] = "/tmp/qln_bench_shaders_XXXXXX";
    folder = mkdtemp(pattern);
    std::ofstream(folder + "/shader.vert") << vertexSource;
    std::ofstream(folder + "/shader.frag") << fragmentSource;
  }
  ~Environment()
  {
    frames.destroy(descriptor.getDevice());
    std::system(("rm -rf '" + folder + "'").c_str());
  }

  // Built programs are handed over and released once in a while, as frames end.
  void release(ShaderProgram& program)
  {
    program.destroy(descriptor.getDevice(), frames);
    if (++released % 64 == 0)
    {
      frames.finishFrame();
      frames.finishFlush(descriptor.getDevice());
    }
  }

  ContextDescriptor descriptor;
  FrameManager frames;
  std::string folder;
  size_t released = 0;
};

Environment& environment()
{
  static Environment instance;
  return instance;
}

std::unique_ptr<ShaderObject> parsed(SbEnums::ShaderType type, const char* source)
{
  auto object = std::make_unique<ShaderObject>();
  ShaderObjectProperties properties;
  properties.type = type;
  properties.sourceCode = source;
  object->create(properties);
  return object;
}

void BM_ProgramCompiledCold(benchmark::State& state)
{
  Environment& env = environment();
  for (auto _ : state)
  {
    auto vertex = parsed(SbEnums::SHADER_TYPE_VERTEX, vertexSource);
    auto fragment = parsed(SbEnums::SHADER_TYPE_FRAGMENT, fragmentSource);
    ShaderProgram program;
    if (!program.create(env.descriptor.getDevice(), env.frames, {vertex.get(), fragment.get()}, ""))
      state.SkipWithError("compilation failed");
    env.release(program);
  }
}
BENCHMARK(BM_ProgramCompiledCold)->Unit(benchmark::kMillisecond);

void BM_ProgramFromCache(benchmark::State& state)
{
  Environment& env = environment();
  const std::string path = env.folder + "/program.bin";
  {
    auto vertex = parsed(SbEnums::SHADER_TYPE_VERTEX, vertexSource);
    auto fragment = parsed(SbEnums::SHADER_TYPE_FRAGMENT, fragmentSource);
    ShaderProgram program;
    program.create(env.descriptor.getDevice(), env.frames, {vertex.get(), fragment.get()}, path.c_str());
    env.release(program);
  }
  for (auto _ : state)
  {
    ShaderProgram program;
    if (!program.create(env.descriptor.getDevice(), env.frames, {}, path.c_str()))
      state.SkipWithError("no cache entry");
    env.release(program);
  }
}
BENCHMARK(BM_ProgramFromCache)->Unit(benchmark::kMillisecond);

void BM_CommandLineToolsSpirvOnly(benchmark::State& state)
{
  Environment& env = environment();
  const std::string command = "cd '" + env.folder +
                              "' && glslangValidator -V --target-env vulkan1.3 --auto-map-bindings --auto-map-locations "
                              "-R -o vert.spv shader.vert >/dev/null && "
                              "glslangValidator -V --target-env vulkan1.3 --auto-map-bindings --auto-map-locations "
                              "-R -o frag.spv shader.frag >/dev/null && "
                              "spirv-opt -Os --strip-debug vert.spv -o vert.opt.spv && "
                              "spirv-opt -Os --strip-debug frag.spv -o frag.opt.spv";
  for (auto _ : state)
  {
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("glslangValidator or spirv-opt failed");
  }
}
BENCHMARK(BM_CommandLineToolsSpirvOnly)->Unit(benchmark::kMillisecond);

} // namespace
