#include <Quillon/elements/SoMultiPassElement.h>
#include <Quillon/elements/SoTransparencyTypeElement.h>
#include <Quillon/elements/SoUpdateAreaElement.h>

#define QLN_RENDER_ELEMENT_SOURCE(className)                                                                           \
  SO_ELEMENT_SOURCE(className)                                                                                         \
  void className::initClass()                                                                                          \
  {                                                                                                                    \
    if (classTypeId.isBad())                                                                                           \
      SO_ELEMENT_INIT_CLASS(className, SoReplacedElement);                                                             \
  }                                                                                                                    \
  void className::exitClass() { SO_ELEMENT_EXIT_CLASS(className); }

QLN_RENDER_ELEMENT_SOURCE(SoMultiPassElement)
QLN_RENDER_ELEMENT_SOURCE(SoTransparencyTypeElement)
QLN_RENDER_ELEMENT_SOURCE(SoUpdateAreaElement)
