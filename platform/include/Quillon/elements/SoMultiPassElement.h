#pragma once
#include <Quillon/elements/SoValueElement.h>

class SoTraversalPass;

// The traversal pass being run by the render action (null outside a render traversal).
class SoMultiPassElement : public SoReplacedValueElementT<SoTraversalPass*, SoMultiPassElement>
{
  SO_ELEMENT_HEADER(SoMultiPassElement)
public:
  SoMultiPassElement() { SO_ELEMENT_CONSTRUCTOR(SoMultiPassElement); }
  static void initClass();
  static void exitClass();
  static SoTraversalPass* getDefault() { return nullptr; }
  using SoReplacedValueElementT<SoTraversalPass*, SoMultiPassElement>::get;
  using SoReplacedValueElementT<SoTraversalPass*, SoMultiPassElement>::set;
  static void set(SoState* state, SoTraversalPass* pass) { set(state, nullptr, pass); }
  static SoTraversalPass* getTraversalPass(SoState* state) { return get(state); }
  // The current pass is of the type or derived from it.
  static SbBool isPassOfType(SoState* state, SoType passType);
};
