#pragma once
#include <Quillon/nodes/SoFaceSet.h>
