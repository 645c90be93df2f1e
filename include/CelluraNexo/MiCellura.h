#pragma once

// Entry of the mesh extraction library: starts and stops the parallel task scheduler on which the
// parallel extractors run. Calls are counted; init and finish take no lock and are made from one thread.
class MiCellura
{
public:
  // Number of init calls not yet matched by finish.
  static int s_initRefCount;

  // The first call builds the cell tools' tables if a finish released them, and starts the scheduler: 0 asks for the automatic thread count, a negative value n
  // for the default count plus n (at least one thread). Later calls only count.
  static void init(int numThreads);

  // The call that brings the count back to zero stops the scheduler, waits for its workers and
  // releases the cell tools' tables.
  // An unmatched call is harmless.
  static void finish();

  static bool isInitialized();

  static const char* getProductName();
  static const char* getVersion();

  MiCellura() = delete;
};
