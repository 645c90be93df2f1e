#pragma once
// Character string of the toolkit, a thin value class over std::string (UTF-8 bytes).

#include <Quillon/SbBase.h>

#include <cstdarg>
#include <iosfwd>
#include <string>
#include <type_traits>

class SbString
{
public:
  SbString() = default;
  SbString(const char* str);                     // null gives the empty string
  SbString(const char* str, int start, int end); // characters start..end inclusive
  SbString(const std::string& str);
  SbString(std::string&& str);
  SbString(const wchar_t* str);                  // encoded as UTF-8
  SbString(const std::wstring& str);
  explicit SbString(int digits);                 // decimal text of the number

  // Access.
  const char* getString() const { return m_str.c_str(); }
  const std::string& toStdString() const { return m_str; }
  std::wstring toStdWString() const;   // decoded from UTF-8
  const char* toLatin1() const { return m_str.c_str(); }
  int getLength() const { return static_cast<int>(m_str.size()); }
  size_t getSize() const { return m_str.size(); }
  bool isEmpty() const { return m_str.empty(); }
  bool isUnicode() const;              // true when any byte is outside ASCII
  uint32_t hash() const;
  static uint32_t hash(const char* str);
  void makeEmpty(bool freeOld = true);

  // Formatting, printf-style. Returns the length of the result.
  int sprintf(const char* format, ...) QLN_PRINTF_FORMAT(2, 3);
  int vsprintf(const char* format, va_list args);

  // Numbers to text in the classic "C" locale. Integers in the given base (2 to 36, lower
  // case digits, '-' before negative values); floating point as the shortest text that
  // reads back to the same value ("65504", "0.1", "1e+30").
  SbString& setNum(int n, int base = 10);
  SbString& setNum(unsigned int n, int base = 10);
  SbString& setNum(long n, int base = 10);
  SbString& setNum(unsigned long n, int base = 10);
  SbString& setNum(long long n, int base = 10);
  SbString& setNum(unsigned long long n, int base = 10);
  SbString& setNum(float n);
  SbString& setNum(double n);
  template <typename T> static SbString toString(T value) { SbString s; s.setNum(value); return s; }
  // A floating point value formatted with a printf format for one double ("%.3f"), always
  // in the classic "C" locale (decimal point '.').
  static SbString toString_l(double value, const char* format = "%g");
  static SbString toString_l(float value, const char* format = "%g") { return toString_l(double(value), format); }
  template <typename T, typename = std::enable_if_t<std::is_integral<T>::value>>
  static SbString toString_l(T value) { return toString(value); }

  // Text to numbers: leading/trailing blanks allowed; 'ok' (when given) tells whether the
  // whole text was a valid number; 0 is returned otherwise.
  int toInt(bool* ok = nullptr) const;
  unsigned int toUInt(bool* ok = nullptr) const;
  long toLong(bool* ok = nullptr) const;
  unsigned long toULong(bool* ok = nullptr) const;
  long long toLongLong(bool* ok = nullptr) const;
  float toFloat(bool* ok = nullptr) const;
  double toDouble(bool* ok = nullptr) const;
  // Same, always in the classic "C" locale.
  float toFloat_l(bool* ok = nullptr) const;
  double toDouble_l(bool* ok = nullptr) const;

  // Case and blanks.
  SbString upper() const;
  SbString lower() const;
  SbString trim() const;   // without leading and trailing blanks
  static bool isSpace(char c);
  static bool isSpace(wchar_t c);
  static bool isDigit(char c);
  static bool isDigit(wchar_t c);

  // Search: character positions, -1 when absent.
  int find(const SbString& str, int start = 0) const;
  int rfind(const SbString& str) const;
  bool contains(const SbString& str) const { return find(str) >= 0; }
  bool contains(char c) const { return m_str.find(c) != std::string::npos; }
  bool startsWith(const SbString& prefix) const;
  bool endsWith(const SbString& suffix) const;

  // Characters startChar..endChar inclusive; endChar -1 means the end of the string.
  SbString getSubString(int startChar, int endChar = -1) const;
  void deleteSubString(int startChar, int endChar = -1);
  SbString left(int n) const;
  SbString right(int n) const;

  // Replaces every occurrence of 'what' by 'by'; returns the number of replacements.
  int replace(const SbString& what, const SbString& by);

  // Operators.
  SbString& operator=(const char* str);
  SbString& operator+=(const char* str);
  SbString& operator+=(const SbString& str);
  SbString& operator+=(const std::string& str);
  SbString& operator+=(char c);
  char operator[](int i) const { return m_str[static_cast<size_t>(i)]; }
  char& operator[](int i) { return m_str[static_cast<size_t>(i)]; }
  operator const char*() const { return m_str.c_str(); }
  // std::string is reached with toStdString(): a second implicit conversion would make
  // std::string's constructors ambiguous.

  friend SbString operator+(const SbString& a, const SbString& b) { return SbString(a.m_str + b.m_str); }
  friend SbString operator+(const SbString& a, const char* b) { SbString r(a); r += b; return r; }
  friend SbString operator+(const char* a, const SbString& b) { SbString r(a); r += b; return r; }
  friend SbString operator+(const SbString& a, char b) { SbString r(a); r += b; return r; }
  friend bool operator==(const SbString& a, const SbString& b) { return a.m_str == b.m_str; }
  friend bool operator==(const SbString& a, const char* b) { return a.m_str == (b ? b : ""); }
  friend bool operator==(const char* a, const SbString& b) { return b == a; }
  friend bool operator!=(const SbString& a, const SbString& b) { return !(a == b); }
  friend bool operator!=(const SbString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const SbString& b) { return !(b == a); }
  friend bool operator<(const SbString& a, const SbString& b) { return a.m_str < b.m_str; }
  friend bool operator>(const SbString& a, const SbString& b) { return a.m_str > b.m_str; }
  friend bool operator<=(const SbString& a, const SbString& b) { return a.m_str <= b.m_str; }
  friend bool operator>=(const SbString& a, const SbString& b) { return a.m_str >= b.m_str; }

private:
  std::string m_str;
};

std::ostream& operator<<(std::ostream& os, const SbString& str);

namespace std
{
template <> struct hash<SbString>
{
  size_t operator()(const SbString& s) const noexcept { return std::hash<std::string>()(s.toStdString()); }
};
}
