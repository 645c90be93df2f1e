#pragma once

class SoAction;
class SoTexture;

// Copies the texels of one 2D texture into another on the GPU; the destination takes the
// source's size and format.
class SoCopy2DTexture
{
public:
  // FALSE without an action, when the source has no texture in the action's context, or no
  // context is current.
  bool apply(SoAction* action, SoTexture* source, SoTexture* destination);
};
