#include <CelluraExtractorP/containers/MxRectilinearArray.h>

#include <limits>

size_t MxRectilinearArray::computeLocation(double coord, double& pcoord) const
{
  constexpr size_t outside = std::numeric_limits<size_t>::max();
  if (m_size < 2)
    return outside;

  const bool increasing = get(1) > get(0);
  size_t left = 0;
  size_t right = m_size - 1;
  while (left <= right)
  {
    const auto middle = static_cast<size_t>((double(left) + double(right)) / 2.0);
    const double v = get(middle);
    if (v == coord)
    {
      right = middle == 0 ? 0 : middle - 1;
      break;
    }
    const bool goLeft = increasing ? v > coord : coord > v;
    if (goLeft)
    {
      if (middle == 0)
      {
        right = outside;
        break;
      }
      right = middle - 1;
    }
    else
      left = middle + 1;
  }

  if (right >= m_size - 1)
    return outside;
  pcoord = (coord - get(right)) / (get(right + 1) - get(right));
  return right;
}
