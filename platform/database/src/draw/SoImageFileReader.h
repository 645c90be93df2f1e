#pragma once
// Image files of texture nodes (PNG through libpng).
#include <string>
#include <vector>

namespace quillon
{
namespace draw
{
// Reads an image file as 8-bit samples of 1 to 4 components, bottom row first (as OpenGL
// textures are stored). False when the file is missing or not a readable image.
bool readImageFile(const std::string& path, int& width, int& height, int& numComponents,
                   std::vector<unsigned char>& bytes);
} // namespace draw
} // namespace quillon
