#pragma once

#include <cstddef>

// A tessellator of higher-order and polyhedral cells. Extractors compare its time stamp with the one of
// their last extraction, and delete one they own through this interface.
class MiTessellator
{
public:
  virtual ~MiTessellator() = default;

  // Changes whenever a setting that changes the tessellation changes.
  virtual size_t getTimeStamp() const = 0;
};
