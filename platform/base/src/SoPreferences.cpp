#include <Quillon/SoPreferences.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>

namespace
{
class PreferenceStore
{
public:
  static PreferenceStore& instance()
  {
    // Never destroyed: preferences may be read from static destructors.
    static auto* store = new PreferenceStore;
    return *store;
  }

  const char* lookup(const std::string& key)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto set = m_overrides.find(key);
    if (set != m_overrides.end())
      return intern(set->second);
    if (const char* env = std::getenv(key.c_str()))
      return intern(env);
    loadDefaultFileLocked();
    auto file = m_fileValues.find(key);
    if (file != m_fileValues.end())
      return intern(file->second);
    return nullptr;
  }

  void set(const std::string& key, const char* value)
  {
    SoPreferences::SoPreferencesImpl::SendPreferenceCB* cb;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (value)
        m_overrides[key] = value;
      else
        m_overrides.erase(key);
      cb = m_sendCB;
    }
    if (cb)
      cb(key.c_str(), value);
  }

  bool readFile(const std::string& path)
  {
    std::map<std::string, std::string> values;
    const bool ok = parseFile(path, values);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fileValues.swap(values);
    m_fileLoaded = true;
    return ok;
  }

  std::vector<SbString> keys()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    loadDefaultFileLocked();
    std::set<std::string> all;
    for (const auto& kv : m_overrides)
      all.insert(kv.first);
    for (const auto& kv : m_fileValues)
      all.insert(kv.first);
    return std::vector<SbString>(all.begin(), all.end());
  }

  void setSendCallback(SoPreferences::SoPreferencesImpl::SendPreferenceCB* cb)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sendCB = cb;
  }

private:
  // Returned texts must outlive the call: they are kept in a set whose nodes never move.
  // The set only grows with distinct values, which stay few in practice.
  const char* intern(const std::string& value) { return m_texts.insert(value).first->c_str(); }

  void loadDefaultFileLocked()
  {
    if (m_fileLoaded)
      return;
    m_fileLoaded = true;
    parseFile(SoPreferences::getDefaultConfigFile().toStdString(), m_fileValues);
  }

  static bool parseFile(const std::string& path, std::map<std::string, std::string>& values)
  {
    std::ifstream in(path);
    if (!in)
      return false;
    std::string line;
    while (std::getline(in, line))
    {
      const std::string text = SbString(line).trim().toStdString();
      if (text.empty() || text[0] == '#')
        continue;
      const size_t keyEnd = std::min(text.find('='), text.find_first_of(" \t"));
      const std::string key = text.substr(0, keyEnd);
      std::string value = keyEnd == std::string::npos ? std::string() : SbString(text.substr(keyEnd)).trim().toStdString();
      if (!value.empty() && value[0] == '=')
        value = SbString(value.substr(1)).trim().toStdString();
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      if (!key.empty())
        values[key] = value;
    }
    return true;
  }

  std::mutex m_mutex;
  std::map<std::string, std::string> m_overrides;
  std::map<std::string, std::string> m_fileValues;
  bool m_fileLoaded = false;
  std::unordered_set<std::string> m_texts;
  SoPreferences::SoPreferencesImpl::SendPreferenceCB* m_sendCB = nullptr;
};

template <typename T> T getNumber(const SbString& name, T defaultValue, T (SbString::*convert)(bool*) const)
{
  const char* value = SoPreferences::getValue(name);
  if (!value)
    return defaultValue;
  bool ok = false;
  const T result = (SbString(value).*convert)(&ok);
  return ok ? result : defaultValue;
}
} // namespace

bool SoPreferences::parseBool(const char* text, bool& value)
{
  if (!text)
    return false;
  const SbString word = SbString(text).trim().lower();
  if (word == "1" || word == "true" || word == "on" || word == "yes")
    value = true;
  else if (word == "0" || word == "false" || word == "off" || word == "no")
    value = false;
  else
  {
    bool ok = false;
    const long long n = word.toLongLong(&ok);
    if (!ok)
      return false;
    value = n != 0;
  }
  return true;
}

SbBool SoPreferences::getBool(const SbString& name, SbBool defaultValue)
{
  bool value = false;
  return parseBool(getValue(name), value) ? SbBool(value) : defaultValue;
}

int SoPreferences::getInt(const SbString& name, int defaultValue)
{
  return getNumber<int>(name, defaultValue, &SbString::toInt);
}

long SoPreferences::getLong(const SbString& name, long defaultValue)
{
  return getNumber<long>(name, defaultValue, &SbString::toLong);
}

float SoPreferences::getFloat(const SbString& name, float defaultValue)
{
  return getNumber<float>(name, defaultValue, &SbString::toFloat_l);
}

double SoPreferences::getDouble(const SbString& name, double defaultValue)
{
  return getNumber<double>(name, defaultValue, &SbString::toDouble_l);
}

SbString SoPreferences::getString(const SbString& name, const SbString& defaultValue)
{
  const char* value = getValue(name);
  return value ? SbString(value) : defaultValue;
}

const char* SoPreferences::getValue(const SbString& name)
{
  return PreferenceStore::instance().lookup(name.toStdString());
}

const char* SoPreferences::getStringValue(const SbString& name)
{
  return getValue(name);
}

void SoPreferences::setValue(const SbString& name, const char* value)
{
  PreferenceStore::instance().set(name.toStdString(), value);
}

void SoPreferences::setString(const SbString& name, const SbString& value)
{
  setValue(name, value.getString());
}

void SoPreferences::setBool(const SbString& name, SbBool value)
{
  setValue(name, value ? "1" : "0");
}

void SoPreferences::setInt(const SbString& name, int value)
{
  setString(name, SbString::toString(value));
}

void SoPreferences::setLong(const SbString& name, long value)
{
  setString(name, SbString::toString(value));
}

void SoPreferences::setFloat(const SbString& name, float value)
{
  setString(name, SbString::toString(value));
}

void SoPreferences::setDouble(const SbString& name, double value)
{
  setString(name, SbString::toString(value));
}

bool SoPreferences::readConfigFile(const SbString& path)
{
  return PreferenceStore::instance().readFile(path.toStdString());
}

SbString SoPreferences::getDefaultConfigFile()
{
  const char* path = std::getenv("QLN_CONFIG_FILE");
  return SbString(path && *path ? path : "quillon.conf");
}

std::vector<SbString> SoPreferences::getKeys()
{
  return PreferenceStore::instance().keys();
}

void SoPreferences::SoPreferencesImpl::setSendClusterPreferencesCallback(SendPreferenceCB* cb)
{
  PreferenceStore::instance().setSendCallback(cb);
}
