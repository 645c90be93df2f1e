#pragma once
#include <Quillon/SbBase.h>

class SoInput;
class SoNode;

namespace quillon
{
// Reads nodes in the scene-file text form. Errors are posted with file and line.
class SoSceneReader
{
public:
  // Reads one node (or "NULL"); `node` is null at the end of the input. False on error.
  static SbBool readNode(SoInput* in, SoNode*& node);

private:
  static SbBool readNodeAt(SoInput* in, SoNode*& node, int depth);
};
} // namespace quillon
