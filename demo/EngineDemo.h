#pragma once
// The render engine drawing a frame: an engine context on the caller's OpenGL context, a few
// shaded, depth-tested shapes recorded into a render cache, presented into a framebuffer
// object of the caller and written as a PNG.

#include <string>

#include <vector>

// Needs the caller's OpenGL context current. Writes the OpenGL frame to 'path' and, when
// QLN_DAZERIDODEDA_RENDERER is VULKAN, the Vulkan frame beside it ("_vulkan" before the
// extension). Returns false when the engine could not draw.
bool demoEngineFrame(const std::string& path, int width, int height);

// The demo's scene on the renderer named as QLN_DAZERIDODEDA_RENDERER names them ("GL",
// "GL41", "VULKAN"): RGBA8 pixels, bottom row first, and the context's graphics version.
bool renderEngineFrame(const char* renderer, int width, int height, std::vector<unsigned char>& pixels, int& version);
