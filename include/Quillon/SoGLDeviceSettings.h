#pragma once
// Driver profile settings of a GPU. None are created on this platform.

#include <Quillon/SbString.h>

#include <ostream>

class SoGLDeviceSettings
{
public:
  virtual ~SoGLDeviceSettings() = default;

  static void initClass() {}
  static void exitClass() { s_initRefCount = 0; }

  virtual int getParameterCount() = 0;
  virtual SbString getParameterIdbyIndex(unsigned int index) = 0;
  virtual SbString getParameter(const SbString& id) = 0;
  virtual bool setParameter(const SbString& id, const SbString& value) = 0;
  virtual SbString getSettingName() = 0;
  virtual bool setSettingName(const SbString& name) = 0;
  virtual int getSettingsCount() = 0;
  virtual SbString getSettingNameByIndex(unsigned int index) = 0;
  virtual bool applySettings() = 0;
  virtual SbString printProfile() const { return "No Profile information"; }

private:
  static inline int s_initRefCount = 0;
};

// Writes printProfile() (its text is kept as UTF-8).
inline std::ostream& operator<<(std::ostream& out, const SoGLDeviceSettings& settings)
{
  return out << settings.printProfile().getString();
}
