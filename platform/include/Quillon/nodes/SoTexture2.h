#pragma once
#include <Quillon/nodes/SoTexture.h>
