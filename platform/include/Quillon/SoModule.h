#pragma once
// Module banner: each library of the toolkit holds one static SoModule that names it.
// Banners register themselves while they exist, so the loaded modules can be listed.

#include <Quillon/SbString.h>

#include <vector>

class SoModule
{
public:
  SoModule(const char* libraryName, const char* version, const char* buildInfo, const char* platform,
           bool isPublic, bool isReleased);
  virtual ~SoModule();

  SoModule(const SoModule&) = delete;
  SoModule& operator=(const SoModule&) = delete;

  const SbString& getLibraryName() const { return m_libraryName; }
  const SbString& getVersion() const { return m_version; }
  const SbString& getBuildInfo() const { return m_buildInfo; }
  const SbString& getPlatform() const { return m_platform; }
  bool isPublic() const { return m_isPublic; }
  bool isReleased() const { return m_isReleased; }

  // Banners alive now, in construction order.
  static std::vector<const SoModule*> getModules();
  // The banner of the library of that file name ("libqor_quillon_base.so"), or null.
  static const SoModule* findModule(const SbString& libraryName);
  // Version of the toolkit: "10.19.0.0".
  static const char* getToolkitVersion();

private:
  SbString m_libraryName;
  SbString m_version;
  SbString m_buildInfo;
  SbString m_platform;
  bool m_isPublic;
  bool m_isReleased;
};
