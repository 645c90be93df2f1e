#pragma once
#include <Quillon/nodes/SoShaderObject.h>
