#pragma once
// Base of the classes that import a shared library by name and bind its functions.
// The library is loaded through SoDynamicLibManager; each successful load() is released by
// unload() or by the destructor.

#include <Quillon/SbString.h>

class SoLibImport
{
public:
  virtual ~SoLibImport();

  SoLibImport(const SoLibImport&) = delete;
  SoLibImport& operator=(const SoLibImport&) = delete;

  const SbString& getLibraryName() const { return m_libraryName; }
  bool isLoaded() const { return m_loaded; }

protected:
  explicit SoLibImport(const SbString& libraryName);

  // Loads the library; true when it is loaded (also when it already was by this object).
  bool load(bool postError = true);
  void unload();
  // Address of 'funcName' in the library, or null (also when it is not loaded).
  void* bind(const char* funcName, bool postError = true) const;

private:
  SbString m_libraryName;
  bool m_loaded = false;
};
