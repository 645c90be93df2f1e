#pragma once
#include <Quillon/nodes/SoPropertyNodes.h>
