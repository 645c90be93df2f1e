#pragma once
// The OpenGL renderer's tables: the slot-locked tables shared with the other back ends.

#include "renderer/LockedResourceTable.h"

namespace dazeridodeda
{

template <typename T, typename Concept = typename T::concept_type>
using ResourceTableGL = LockedResourceTable<T, Concept>;

} // namespace dazeridodeda
