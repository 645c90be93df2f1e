#pragma once
#include <Quillon/sensors/SoTimerQueueSensor.h>
