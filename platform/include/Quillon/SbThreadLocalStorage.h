#pragma once
// Per-thread storage blocks, one per storage id and thread.
//
// createStorage() makes an id for blocks of 'byteSize' bytes. A thread's block is made on its
// first getStorage() call: zero-filled, then the init routine runs on that thread (getStorage()
// inside it answers the new block). The exit routine runs for each block that exists, inside
// getStorage() again answering that block: on the block's thread when the thread ends, or on
// the deleting thread for every remaining block when deleteStorage() is called.
//
// An id that was never created, or was deleted, holds the all-ones value (INVALID_ID).

#include <Quillon/SbBase.h>

class SbThreadLocalStorage
{
public:
  typedef void SoInitTLSClassCB();
  typedef void SoExitTLSClassCB();

  static constexpr size_t INVALID_ID = ~size_t(0);

  // Makes a new id in 'id'. 'name' (the caller's function, for messages) may be null.
  static void createStorage(size_t& id, size_t byteSize, SoInitTLSClassCB* initFunc = nullptr,
                            SoExitTLSClassCB* exitFunc = nullptr, const char* name = nullptr);
  // Runs the exit routine for every block of the id, frees them and sets 'id' to INVALID_ID.
  // An invalid id posts an error from 'name' (or "SbThreadLocalStorage::deleteStorage").
  static void deleteStorage(size_t& id, const char* name = nullptr);

  // Whether the calling thread has a block for 'id' (false for invalid ids).
  static bool isInitialized(size_t id);

  // The calling thread's block for 'id', made on first use. Null for an invalid id.
  static void* getStorage(size_t id);
  template <class T> static T* get(size_t id) { return static_cast<T*>(getStorage(id)); }
};
