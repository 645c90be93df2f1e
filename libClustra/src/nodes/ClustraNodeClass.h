#pragma once
// initClass()/exitClass() of the configuration node classes: the parent is registered first.
#include <Quillon/nodes/SoSubNode.h>

#define CLUSTRA_NODE_CLASS_FUNCTIONS(className, parentClass)                                                           \
  void className::initClass()                                                                                          \
  {                                                                                                                    \
    if (classTypeId.isBad())                                                                                           \
      SO_NODE_INIT_CLASS(className, parentClass, "");                                                                  \
  }                                                                                                                    \
  void className::exitClass() { SO_NODE_EXIT_CLASS(className); }
