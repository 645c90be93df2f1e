#pragma once
// One OpenGL query object.

#include <DazeriDodeda/ResourceProperties.h>

#include <Quillon/SoGLGlew.h>

namespace dazeridodeda
{

class QueryGL
{
public:
  void create(const QueryProperties& properties);
  // A timestamp query takes its timestamp at end(); begin() does nothing for it.
  void begin();
  void end();
  // Waits for the result.
  QueryResult getResult();
  void destroy();
  GLenum getType() const { return m_type; }

private:
  GLuint m_id = 0;
  GLenum m_type = 0;
};

} // namespace dazeridodeda
