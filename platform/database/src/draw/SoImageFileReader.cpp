#include "SoImageFileReader.h"

#include <png.h>

namespace quillon
{
namespace draw
{
bool readImageFile(const std::string& path, int& width, int& height, int& numComponents,
                   std::vector<unsigned char>& bytes)
{
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
    return false;
  const bool color = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
  const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = color ? (alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB) : (alpha ? PNG_FORMAT_GA : PNG_FORMAT_GRAY);
  numComponents = (color ? 3 : 1) + (alpha ? 1 : 0);
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(numComponents);
  bytes.assign(rowBytes * static_cast<size_t>(height), 0);
  // A negative stride stores the last row first: bottom row first.
  const png_int_32 stride = -static_cast<png_int_32>(rowBytes);
  if (png_image_finish_read(&image, nullptr, bytes.data(), stride, nullptr) == 0)
  {
    png_image_free(&image);
    bytes.clear();
    return false;
  }
  return true;
}
} // namespace draw
} // namespace quillon
