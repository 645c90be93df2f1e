#pragma once

#include <cstddef>

// Excludes cells from an extraction. Extractors take it as a pointer that may be null (no filtering).
class MiCellFilter
{
public:
  virtual ~MiCellFilter() = default;

  // Changes whenever an answer of acceptCell changes.
  virtual size_t getTimeStamp() const = 0;
};
