#pragma once
#include <Quillon/nodes/SoVertexShape.h>
