#pragma once
#include <Quillon/nodes/SoCamera.h>
