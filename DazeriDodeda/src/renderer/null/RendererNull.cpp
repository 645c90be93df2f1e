#include "renderer/null/RendererNull.h"

namespace dazeridodeda
{

namespace
{

constexpr unsigned int tableReserve = 0x10000;

template <typename C> void executeNothing(C&) {}
// The executing renderer owns the data block; releasing it is all there is to do.
void executeNothing(CommandCreateBuffer& command)
{
  command.releaseData();
}
void executeNothing(CommandUpdateBuffer& command)
{
  command.releaseData();
}

} // namespace

RendererNull::RendererNull(bool /*debug*/)
  : RendererBase(false), m_drawResources(tableReserve), m_drawPropertiesResources(tableReserve),
    m_computeResources(tableReserve), m_rayTracingResources(tableReserve), m_bufferResources(tableReserve),
    m_vertexBufferResources(tableReserve), m_indexBufferResources(tableReserve),
    m_shaderBufferResources(tableReserve), m_textureImageResources(tableReserve), m_samplerResources(tableReserve),
    m_textureResources(tableReserve), m_renderTargetResources(tableReserve), m_viewportResources(tableReserve),
    m_shaderObjectResources(tableReserve), m_shaderProgramResources(tableReserve),
    m_shaderParameterResources(tableReserve), m_queryResources(tableReserve)
{
}

RendererNull::~RendererNull() = default;

#define DAZERIDODEDA_NULL_EXECUTE(Class)                                                                   \
  void RendererNull::execute(Class& command) { executeNothing(command); }
DAZERIDODEDA_FOR_EACH_COMMAND(DAZERIDODEDA_NULL_EXECUTE)
#undef DAZERIDODEDA_NULL_EXECUTE

} // namespace dazeridodeda
