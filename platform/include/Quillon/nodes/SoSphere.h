#pragma once
#include <Quillon/nodes/SoSimpleShapes.h>
