#pragma once
// The render engine drawing a frame: an engine context on the caller's OpenGL context, a few
// shaded, depth-tested shapes recorded into a render cache, presented into a framebuffer
// object of the caller and written as a PNG.

#include <string>

// Needs the caller's OpenGL context current. Returns false when the engine could not draw.
bool demoEngineFrame(const std::string& path, int width, int height);
