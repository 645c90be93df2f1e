#include "SoSceneReader.h"

#include <Quillon/SoInput.h>
#include <Quillon/SoReadError.h>
#include <Quillon/nodes/SoNode.h>

#include <algorithm>
#include <vector>

namespace quillon
{
namespace
{
// Deeper nesting than this is refused rather than risking the stack.
constexpr int kMaxDepth = 1000;
thread_local int t_depth = 0;
// Nodes whose bodies are being read: a USE of one of them would make a cycle.
thread_local std::vector<const SoNode*> t_open;

struct DepthScope
{
  DepthScope() { ++t_depth; }
  ~DepthScope() { --t_depth; }
};
} // namespace

SbBool SoSceneReader::readNode(SoInput* in, SoNode*& node)
{
  DepthScope scope;
  return readNodeAt(in, node, t_depth);
}

SbBool SoSceneReader::readNodeAt(SoInput* in, SoNode*& node, int depth)
{
  node = nullptr;
  if (!in->skipWhiteSpace())
    return FALSE; // bad header, already posted
  if (in->eof())
    return TRUE;
  if (depth > kMaxDepth)
  {
    SoReadError::post(in, "Scene graph nested deeper than %d levels", kMaxDepth);
    return FALSE;
  }
  SbName typeName;
  if (!in->read(typeName, TRUE))
  {
    char c = 0;
    in->read(c);
    SoReadError::post(in, "Bad syntax: expected a node type name, got '%c'", c);
    return FALSE;
  }
  SbName defName;
  if (typeName == "USE")
  {
    SbName refName;
    if (!in->read(refName, FALSE))
    {
      SoReadError::post(in, "Premature end of file after USE");
      return FALSE;
    }
    SoBase* ref = in->findReference(refName);
    if (!ref || !ref->isOfType(SoNode::getClassTypeId()))
    {
      SoReadError::post(in, "Unknown reference \"%s\"", refName.getString());
      return FALSE;
    }
    if (std::find(t_open.begin(), t_open.end(), ref) != t_open.end())
    {
      SoReadError::post(in, "\"%s\" is used inside its own definition", refName.getString());
      return FALSE;
    }
    node = static_cast<SoNode*>(ref);
    return TRUE;
  }
  if (typeName == "NULL")
    return TRUE;
  if (typeName == "DEF")
  {
    if (!in->read(defName, FALSE) || !in->read(typeName, TRUE))
    {
      SoReadError::post(in, "Premature end of file after DEF");
      return FALSE;
    }
  }
  SoType type = SoType::fromName(typeName);
  if (type.isBad() || !type.isDerivedFrom(SoNode::getClassTypeId()) || !type.canCreateInstance())
  {
    SoReadError::post(in, "Unknown node type \"%s\"", typeName.getString());
    return FALSE;
  }
  char c;
  if (!in->read(c))
  {
    SoReadError::post(in, "Premature end of file after \"%s\"", typeName.getString());
    return FALSE;
  }
  if (c != '{')
  {
    SoReadError::post(in, "Expected '{' after \"%s\", got '%c'", typeName.getString(), c);
    return FALSE;
  }
  auto* created = static_cast<SoNode*>(type.createInstance());
  created->ref();
  if (!defName.isEmpty())
  {
    in->addReference(defName, created);
    created->setName(defName);
  }
  t_open.push_back(created);
  const SbBool bodyRead = created->readInstance(in, 0);
  t_open.pop_back();
  if (!bodyRead)
  {
    created->unref();
    return FALSE;
  }
  if (!in->read(c))
  {
    SoReadError::post(in, "Premature end of file: missing '}' to close \"%s\"", typeName.getString());
    created->unref();
    return FALSE;
  }
  if (c != '}')
  {
    SoReadError::post(in, "Expected '}' to close \"%s\", got '%c'", typeName.getString(), c);
    created->unref();
    return FALSE;
  }
  created->unrefNoDelete();
  node = created;
  return TRUE;
}
} // namespace quillon
