#pragma once

namespace quillon
{
// Registers the rendering extras: render targets, passes, helper nodes, draggers and events.
// Called by SoDB::init after the kernel's nodes and actions.
void initRenderClasses();
} // namespace quillon
