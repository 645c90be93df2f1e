#pragma once
// Loading shared libraries by name and finding their functions.
//
// A library is named by a path, by its file name ("libfoo.so") or by its short name ("foo",
// tried as "foo", then "libfoo.so", then "foo.so"). A name without '/' is looked for first in
// the directory of libqor_quillon_base.so, then on the system's library search path.
// Loads are counted per name: each loadLibrary() is matched by an unloadLibrary(), and the
// library is closed by the last one.
//
// Failures are posted through SoDebugError (when postError is true):
//   source "SoDynamicLibManager::loadLibrary":   "Unable to load library <name>: <system text>"
//   source "SoDynamicLibManager::lookUpFunction": "Unable to find symbol <symbol> in library <name>"
//                                                 "Library <name> is not loaded"

#include <Quillon/SbBase.h>
#include <Quillon/SbString.h>

class SoDynamicLibManager
{
public:
  // Non-zero when the library is loaded.
  static SbBool loadLibrary(const SbString& libName, bool postError = true);
  // Address of 'funcName' in the loaded library 'libName', or null.
  static void* lookUpFunction(const SbString& libName, const SbString& funcName, bool postError = true);
  static SbBool isLibraryLoaded(const SbString& libName);
  // Releases one load; non-zero when the library was loaded.
  static SbBool unloadLibrary(const SbString& libName);
  // File name suffix of shared libraries on this platform: ".so".
  static const char* getLibrarySuffix();
  // Directory of libqor_quillon_base.so, with its trailing '/'.
  static SbString getBaseLibraryDirectory();
};
