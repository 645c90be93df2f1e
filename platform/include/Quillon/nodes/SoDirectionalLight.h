#pragma once
#include <Quillon/nodes/SoLight.h>
