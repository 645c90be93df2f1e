#pragma once
// Renders a scene file with the core stand-in's render action and stores the frame as a PNG
// through the graphical-test service. Needs a current OpenGL context.
bool demoSceneFile(const char* directory, const char* prefix, int width, int height);
