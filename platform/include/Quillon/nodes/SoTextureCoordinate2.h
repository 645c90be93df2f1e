#pragma once
#include <Quillon/nodes/SoTextureCoordinate3.h>
