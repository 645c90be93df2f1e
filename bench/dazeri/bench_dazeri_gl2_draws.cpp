// N small draws per frame through the engine, merged into one draw and one by one, against the
// same geometry drawn by hand with one glMultiDrawElementsBaseVertex call. Each iteration is a
// whole frame: clear, draws, and a wait until the GPU is done.
#include "EngineFrameSupport.h"

#include "utils/GL/ProgramBuilderGL.h"

#include <benchmark/benchmark.h>

using namespace dazeridodeda;
using namespace dazeridodeda::test;

namespace
{
std::vector<std::vector<ColoredVertex>> squares(int count)
{
  std::vector<std::vector<ColoredVertex>> result;
  const int side = 1 + static_cast<int>(std::sqrt(static_cast<double>(count)));
  const int cell = std::max(1, EngineScene::Size / side);
  for (int k = 0; k < count; ++k)
  {
    const int i = k % side, j = k / side;
    result.push_back(rectangle(i * cell, j * cell, i * cell + std::max(1, cell - 1), j * cell + std::max(1, cell - 1),
                               float(i) / side, float(j) / side, 0.5f));
  }
  return result;
}

void engineFrames(benchmark::State& state, bool merged)
{
  EngineScene scene("GL");
  if (!scene.isValid())
  {
    state.SkipWithError("no engine context");
    return;
  }
  std::vector<DrawPropertiesHandle> sets;
  for (const std::vector<ColoredVertex>& square : squares(static_cast<int>(state.range(0))))
    sets.push_back(scene.createTriangles(square));
  auto cache = std::make_shared<RenderCache>();
  scene.clear(*cache, 0, 0, 0);
  if (merged)
    cache->draw(scene.createDraw(sets));
  else
    for (const DrawPropertiesHandle& set : sets)
      cache->draw(scene.createDraw({set}));
  scene.run(cache); // builds the batches
  for (auto _ : state)
    scene.run(cache);
}

void BM_EngineMerged(benchmark::State& state) { engineFrames(state, true); }
void BM_EngineOneByOne(benchmark::State& state) { engineFrames(state, false); }

const char* const vertexSource = R"(#version 410
in vec3 position;
in vec4 color;
out vec4 vColor;
void main() { vColor = color; gl_Position = vec4(position, 1.0); })";
const char* const fragmentSource = R"(#version 410
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; })";

void BM_ByHandMultiDraw(benchmark::State& state)
{
  dazeridodeda::init();
  CurrentContext context;
  if (!context.isCurrent())
  {
    state.SkipWithError("no context");
    return;
  }
  const GLuint program =
      utils::GL::buildProgram("Bench", vertexSource, fragmentSource, {{0, "position"}, {1, "color"}});
  std::vector<float> positions, colors;
  std::vector<GLuint> indices;
  std::vector<GLsizei> counts;
  std::vector<const void*> offsets;
  std::vector<GLint> baseVertices;
  GLint base = 0;
  for (const std::vector<ColoredVertex>& square : squares(static_cast<int>(state.range(0))))
  {
    offsets.push_back(reinterpret_cast<const void*>(indices.size() * sizeof(GLuint)));
    counts.push_back(static_cast<GLsizei>(square.size()));
    baseVertices.push_back(base);
    for (size_t v = 0; v < square.size(); ++v)
    {
      const ColoredVertex& p = square[v];
      positions.insert(positions.end(), {p.x, p.y, p.z});
      colors.insert(colors.end(), {p.r, p.g, p.b, p.a});
      indices.push_back(static_cast<GLuint>(v));
    }
    base += static_cast<GLint>(square.size());
  }
  GLuint vao = 0, buffers[3] = {0, 0, 0}, texture = 0, fbo = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(3, buffers);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * 4), positions.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colors.size() * 4), colors.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, EngineScene::Size, EngineScene::Size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glViewport(0, 0, EngineScene::Size, EngineScene::Size);
  glUseProgram(program);
  for (auto _ : state)
  {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMultiDrawElementsBaseVertex(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT, offsets.data(),
                                  static_cast<GLsizei>(counts.size()), baseVertices.data());
    glFinish();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &texture);
  glDeleteBuffers(3, buffers);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(program);
}
} // namespace

BENCHMARK(BM_EngineMerged)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineOneByOne)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ByHandMultiDraw)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
