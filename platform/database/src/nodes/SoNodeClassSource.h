#pragma once
#include <Quillon/actions/SoAction.h>
#include <Quillon/misc/SoChildList.h>
#include <Quillon/nodes/SoSubNode.h>

// Definitions the kernel's node classes share in their sources.

// initClass()/exitClass() of a node class whose class set-up is only its type registration.
#define QLN_NODE_CLASS_FUNCTIONS(className, parentClass, parentName)                                                   \
  void className::initClass()                                                                                          \
  {                                                                                                                    \
    if (classTypeId.isBad())                                                                                           \
      SO_NODE_INIT_CLASS(className, parentClass, parentName);                                                          \
  }                                                                                                                    \
  void className::exitClass() { SO_NODE_EXIT_CLASS(className); }

#define QLN_ABSTRACT_NODE_CLASS_FUNCTIONS(className, parentClass, parentName)                                          \
  void className::initClass()                                                                                          \
  {                                                                                                                    \
    if (classTypeId.isBad())                                                                                           \
      SO_NODE_INIT_ABSTRACT_CLASS(className, parentClass, parentName);                                                 \
  }                                                                                                                    \
  void className::exitClass() { SO_NODE_EXIT_CLASS(className); }

// Every traversal that carries state goes through doAction.
#define QLN_FORWARD_TO_DO_ACTION(className, method, actionClass)                                                       \
  void className::method(actionClass* action) { doAction(action); }

// SoMaterialBinding, SoNormalBinding and SoVertexProperty share their Binding values.
#define QLN_DEFINE_BINDING_ENUM_VALUES()                                                                               \
  SO_NODE_DEFINE_ENUM_VALUE(Binding, OVERALL);                                                                         \
  SO_NODE_DEFINE_ENUM_VALUE(Binding, PER_PART);                                                                        \
  SO_NODE_DEFINE_ENUM_VALUE(Binding, PER_PART_INDEXED);                                                                \
  SO_NODE_DEFINE_ENUM_VALUE(Binding, PER_FACE);                                                                        \
  SO_NODE_DEFINE_ENUM_VALUE(Binding, PER_FACE_INDEXED);                                                                \
  SO_NODE_DEFINE_ENUM_VALUE(Binding, PER_VERTEX);                                                                      \
  SO_NODE_DEFINE_ENUM_VALUE(Binding, PER_VERTEX_INDEXED)

namespace quillon
{
// Along a path through the node, traverses the children up to the path's child and returns true;
// otherwise traverses nothing.
inline bool traverseChildrenOnPath(SoAction* action, SoChildList* children)
{
  int numIndices;
  const int* indices;
  if (action->getPathCode(numIndices, indices) != SoAction::IN_PATH)
    return false;
  children->traverse(action, 0, indices[numIndices - 1]);
  return true;
}

// Traverses the children an action reaches: up to the path's child along a path, else all of them.
inline void traverseChildren(SoAction* action, SoChildList* children)
{
  if (!traverseChildrenOnPath(action, children))
    children->traverse(action);
}
} // namespace quillon
