#pragma once
#include <Quillon/sensors/SoDataSensor.h>
