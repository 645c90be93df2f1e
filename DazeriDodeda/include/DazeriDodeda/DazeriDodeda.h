#pragma once
// Entry points of the render engine library, called by the toolkit core around its use of the
// engine.

namespace dazeridodeda
{

// Brings up the core's base services, the engine's logger and, once per process, the OpenGL
// function loader. May be called again; the logger and loader are then left as they are.
void init();

// Releases the core's base services; the logger and loader stay set up.
void finish();

} // namespace dazeridodeda
