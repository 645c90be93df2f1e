#pragma once
#include <Quillon/SbBase.h>
#include <Quillon/SbString.h>
#include <Quillon/SbTime.h>

class SoInput;
class SoNode;
class SoSeparator;
class SoSensorManager;
class SoSystemTimer;

// Scene database: class registration, scene reading, the global write lock and the sensor queues.
class SoDB
{
public:
  typedef void SoDBHeaderCB(void* userData, SoInput* in);

  // Registers every kernel class; may be called more than once (counted).
  static void init();
  static void finish();
  static SbBool isInitialized();
  static void threadInit() {}
  static void threadFinish() {}

  // Reads one root node; false (node null) on a read error, which is posted with file and line.
  static SbBool read(SoInput* in, SoNode*& rootNode);
  // Reads every root node under one separator (a single separator root is returned as is);
  // null on error.
  static SoSeparator* readAll(SoInput* in);
  static SbBool isValidHeader(const char* testString);
  static SbBool registerHeader(const SbString& headerString, SbBool isBinary, float ivVersion,
                               SoDBHeaderCB* preCB, SoDBHeaderCB* postCB, void* userData);

  // Guards scene-graph changes made outside the main thread.
  static void writelock();
  static void writeunlock();
  static void readlock();
  static void readunlock();

  static SoSensorManager* getSensorManager();
  static SbTime getCurrentTime() { return SbTime::getTimeOfDay(); }
  // Runs the timer queue, then the delay queue.
  static void processEvents();
  static int getNumRenderCaches() { return 2; }
  // Lets the application's loop drive the sensor queues: the timer gets a repeating task that
  // processes them every `delayMs` milliseconds. Null removes the timer (stopping it).
  static void setSystemTimer(SoSystemTimer* timer, int delayMs = 10);
  static SoSystemTimer* getSystemTimer();
};
