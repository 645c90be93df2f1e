#pragma once
#include <Quillon/nodes/SoIndexedFaceSet.h>
