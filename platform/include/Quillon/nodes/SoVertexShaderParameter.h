#pragma once
#include <Quillon/nodes/SoShaderParameter.h>
