#include <Quillon/SoPath.h>
#include <Quillon/actions/SoWriteAction.h>
#include <Quillon/fields/SoSFPath.h>
#include <Quillon/misc/SoChildList.h>
#include <Quillon/nodes/SoNode.h>

#include "../io/SoSceneReader.h"

template <>
void SoFieldReference<SoPath>::attach(SoField*, SoPath* path)
{
  if (path)
    path->ref();
}

template <>
void SoFieldReference<SoPath>::detach(SoField*, SoPath* path)
{
  if (path)
    path->unref();
}

SbBool SoSFPath::isSame(const SoField& other) const
{
  if (other.getTypeId() != getTypeId())
    return FALSE;
  const SoPath* o = static_cast<const SoSFPath&>(other).m_value;
  return o == m_value || (o && m_value && *o == *m_value);
}

SbBool SoSFPath::readValue(SoInput* in)
{
  SbName keyword;
  if (!in->read(keyword, TRUE))
    return FALSE;
  if (keyword == "NULL")
  {
    setValue(nullptr);
    return TRUE;
  }
  char c;
  if (keyword != "Path" || !in->read(c) || c != '{')
    return FALSE;
  SoNode* head = nullptr;
  if (!quillon::SoSceneReader::readNode(in, head) || !head)
    return FALSE;
  SoRef<SoPath> path = new SoPath(head);
  int count;
  if (!in->read(count) || count < 0)
    return FALSE;
  for (int i = 0; i < count; ++i)
  {
    int index;
    if (!in->read(index))
      return FALSE;
    SoChildList* children = path->getTail()->getChildren();
    if (!children || index < 0 || index >= children->getLength())
      return FALSE; // the index does not lead anywhere in the head's graph
    path->append(index);
  }
  if (!in->read(c) || c != '}')
    return FALSE;
  replace(path.ptr());
  return TRUE;
}

void SoSFPath::writeValue(SoOutput* out) const
{
  if (!m_value || m_value->getLength() == 0)
  {
    out->write("NULL");
    return;
  }
  out->write("Path {\n");
  out->incrementIndent();
  SoWriteAction action(out);
  action.continueToApply(m_value->getHead());
  out->indent();
  out->write(m_value->getLength() - 1);
  for (int i = 1; i < m_value->getLength(); ++i)
  {
    out->write(' ');
    out->write(m_value->getIndex(i));
  }
  out->write('\n');
  out->decrementIndent();
  out->indent();
  out->write('}');
}
