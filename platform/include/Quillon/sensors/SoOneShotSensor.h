#pragma once
#include <Quillon/sensors/SoDelayQueueSensor.h>
