#pragma once
// Interned character string: equal names share one text, so comparison is a pointer test.

#include <Quillon/SbString.h>

class SbName
{
public:
  SbName();                        // the empty name
  SbName(const char* str);
  SbName(const SbString& str);
  SbName(const std::string& str);

  const char* getString() const { return m_text; }
  int getLength() const;
  SbString toString() const { return SbString(m_text); }
  bool isEmpty() const { return m_text[0] == '\0'; }

  // Identifier rules of the file format: a letter or '_' first, then letters, digits or '_'.
  static bool isIdentStartChar(char c);
  static bool isIdentChar(char c);
  static bool isBaseNameStartChar(char c);
  static bool isBaseNameChar(char c);

  operator const char*() const { return m_text; }
  bool operator!() const { return isEmpty(); }
  friend bool operator==(const SbName& a, const SbName& b) { return a.m_text == b.m_text; }
  friend bool operator!=(const SbName& a, const SbName& b) { return a.m_text != b.m_text; }
  friend bool operator==(const SbName& a, const char* b);
  friend bool operator!=(const SbName& a, const char* b) { return !(a == b); }
  // Orders by text, so ordered containers are reproducible.
  friend bool operator<(const SbName& a, const SbName& b);

private:
  const char* m_text; // owned by the process-wide name table, never freed
};
