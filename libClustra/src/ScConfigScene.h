#pragma once
// A Clustra configuration received as scene-file text, as the application and the daemon
// exchange it.
#include <cstddef>

class SoClustraConfig;
class SoSeparator;

struct ScConfigScene
{
  SoSeparator* root = nullptr;     // referenced; null when the text is empty or unreadable
  SoClustraConfig* tree = nullptr; // the scene's first configuration node, or null
};

ScConfigScene readConfigScene(const void* text, size_t size);
