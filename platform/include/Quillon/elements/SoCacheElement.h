#pragma once
#include <Quillon/misc/SoCache.h>
