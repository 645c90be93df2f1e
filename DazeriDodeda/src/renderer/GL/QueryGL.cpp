#include "renderer/GL/QueryGL.h"

#include "renderer/GL/TranslatorGL.h"

namespace dazeridodeda
{

void QueryGL::create(const QueryProperties& properties)
{
  glGenQueries(1, &m_id);
  m_type = TranslatorGL::translateQueryType(properties.type);
}

void QueryGL::begin()
{
  if (m_type != GL_TIMESTAMP)
    glBeginQuery(m_type, m_id);
}

void QueryGL::end()
{
  if (m_type == GL_TIMESTAMP)
    glQueryCounter(m_id, GL_TIMESTAMP);
  else
    glEndQuery(m_type);
}

QueryResult QueryGL::getResult()
{
  QueryResult result;
  switch (m_type)
  {
  case GL_TIME_ELAPSED:
  case GL_TIMESTAMP:
  {
    GLuint64 value = 0;
    glGetQueryObjectui64v(m_id, GL_QUERY_RESULT, &value);
    result.timeStamp = value;
    break;
  }
  case GL_ANY_SAMPLES_PASSED:
  case GL_ANY_SAMPLES_PASSED_CONSERVATIVE:
  {
    GLuint value = 0;
    glGetQueryObjectuiv(m_id, GL_QUERY_RESULT, &value);
    result.anySamplesPassed = value == 1;
    break;
  }
  default:
  {
    GLuint value = 0;
    glGetQueryObjectuiv(m_id, GL_QUERY_RESULT, &value);
    result.samplesPassed = value;
    break;
  }
  }
  return result;
}

void QueryGL::destroy()
{
  if (m_id != 0 && glIsQuery(m_id))
    glDeleteQueries(1, &m_id);
  m_id = 0;
}

} // namespace dazeridodeda
