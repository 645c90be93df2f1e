#pragma once
// Entry of the CPU algorithms module: reference-counted start-up and shut-down, factories of
// the algorithm interfaces (each call returns a new object owned by the caller), and loading of
// further algorithm modules that export "createAlgorithmsInterface".

#include <Quillon/SbString.h>

class SoArithmetic;
class SoBufferObject;
class SoConversion;
class SoConvolution;
class SoCpuContext;
class SoDataExtract;
class SoDeviceContext;
class SoJZTAlgorithms;
class SoSeismic;

class SoAlgorithms
{
public:
  SoAlgorithms() = default;
  virtual ~SoAlgorithms();

  virtual SoBufferObject* createBufferObject();
  virtual SoDeviceContext* createContext();
  virtual SoDataExtract* createDataExtractInterface();
  virtual SoSeismic* createSeismicInterface();
  virtual SoConversion* createConversionInterface();
  virtual SoConvolution* createConvolutionInterface();
  virtual SoArithmetic* createArithmeticInterface();
  virtual SoJZTAlgorithms* createJZTAlgorithmsInterface();

  static void init();
  static void finish();
  static bool isInitialized();

  // Loads the module library 'name' (a file name, found only on the library search path; names
  // with a directory are refused) or reuses it, and returns what its "createAlgorithmsInterface"
  // returns; null on failure. Each successful load needs one unload.
  static SoAlgorithms* loadAlgorithmsModule(const SbString& name);
  // False when 'name' is not loaded; the library is unloaded with its last unload.
  static bool unloadAlgorithmsModule(const SbString& name);

  // One loaded module library.
  struct Module
  {
    SbString libraryName;
    SoAlgorithms* (*createInterface)();
    int useCount;
  };
};
