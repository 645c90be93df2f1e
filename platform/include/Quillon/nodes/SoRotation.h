#pragma once
#include <Quillon/nodes/SoTransformation.h>
