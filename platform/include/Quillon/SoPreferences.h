#pragma once
// Process-wide named settings.
//
// A preference's value is looked up, in order of precedence, in:
//   1. values set by this process (setValue, setString, setBool, setInt, ...),
//   2. the environment variable of the same name,
//   3. the configuration file,
// and each getter returns the caller's default when none of them has the key.
//
// Configuration file: the file named by the environment variable QLN_CONFIG_FILE, or
// "quillon.conf" in the current directory; read once, on the first lookup (readConfigFile
// replaces it). One preference per line, "KEY value" or "KEY=value"; blanks around key and
// value are ignored; empty lines and lines starting with '#' are ignored.
//
// Booleans: "1", "true", "on", "yes" are true; "0", "false", "off", "no" are false (any
// letter case); other integer texts are true when non-zero; any other text gives the default.
// Numbers are read in the "C" locale; a value that is not a number gives the default.
//
// All functions are thread-safe.

#include <Quillon/SbBase.h>
#include <Quillon/SbString.h>

#include <vector>

class SoPreferences
{
public:
  // SbBool so that callers may pass a third state (e.g. -1 for "not set") as the default.
  static SbBool getBool(const SbString& name, SbBool defaultValue);
  static int getInt(const SbString& name, int defaultValue);
  static long getLong(const SbString& name, long defaultValue);
  static float getFloat(const SbString& name, float defaultValue);
  static double getDouble(const SbString& name, double defaultValue);
  static SbString getString(const SbString& name, const SbString& defaultValue);

  // Raw value, or null when the preference has no value. The text stays valid for the
  // life of the process.
  static const char* getValue(const SbString& name);
  static const char* getStringValue(const SbString& name);

  // Values set here take precedence over the environment and the file.
  // setValue with a null value removes the value set by this process.
  static void setValue(const SbString& name, const char* value);
  static void setString(const SbString& name, const SbString& value);
  static void setBool(const SbString& name, SbBool value);
  static void setInt(const SbString& name, int value);
  static void setLong(const SbString& name, long value);
  static void setFloat(const SbString& name, float value);
  static void setDouble(const SbString& name, double value);

  // Replaces the configuration file's values by those of 'path'. Returns false (and clears
  // the file's values) when the file cannot be read.
  static bool readConfigFile(const SbString& path);
  // Path of the configuration file read on first use.
  static SbString getDefaultConfigFile();

  // Parses a boolean text; false when 'text' is not a boolean.
  static bool parseBool(const char* text, bool& value);

  // Names of all preferences set by this process or read from the configuration file.
  static std::vector<SbString> getKeys();

  class SoPreferencesImpl
  {
  public:
    typedef void SendPreferenceCB(const char* key, const char* value);
    // Called after every set* with the key and its new value (null when removed).
    static void setSendClusterPreferencesCallback(SendPreferenceCB* cb);
  };
};
