#pragma once
#include <Quillon/SbName.h>
#include <Quillon/SbString.h>
#include <vector>
#include <cstdint>
#include <map>
#include <string>

class SoBase;

// Source of scene-file text: a file (found through the search directories or the in-memory
// text files) or a caller's buffer. Tracks the line number for error messages.
class SoInput
{
public:
  SoInput();
  ~SoInput();
  SoInput(const SoInput&) = delete;
  SoInput& operator=(const SoInput&) = delete;

  // Search directories, shared by every input.
  static void addDirectoryFirst(const char* dirName);
  static void addDirectoryLast(const char* dirName);
  static void removeDirectory(const char* dirName);
  static void clearDirectories();
  static std::vector<SbString> getDirectories();
  // Text files kept in memory under a path; openFile() finds them before the disk.
  static void addInMemoryTextFile(const SbString& path, const SbString& text);
  static void removeInMemoryTextFile(const SbString& path);
  static SbBool readTextFile(const SbString& path, SbString& text);
  // The file as found on disk through the search directories, or empty.
  static SbString findAbsolutePath(const SbString& fileName);
  // Extra first lines accepted as text headers besides "#Quillon V2.0 ascii".
  static void addValidHeader(const SbString& header);
  static SbBool isValidHeader(const SbString& header);

  SbBool openFile(const char* fileName, SbBool okIfNotFound = FALSE);
  void closeFile();
  void setBuffer(const void* buffer, size_t size);
  void setBuffer(const SbString& text) { setBuffer(text.getString(), static_cast<size_t>(text.getLength())); }
  SbBool isValidFile();
  SbBool isBinary() const { return FALSE; }
  SbBool isReadingBinArrayAsMemObj() const { return FALSE; }
  SbString getHeader();
  float getQuillonVersion();
  SbString getCurFileName() const { return m_fileName; }
  int getLineNumber() const { return m_line; }
  SbBool eof() const { return m_pos >= m_text.size(); }

  SbBool get(char& c);           // next raw character
  SbBool read(char& c);          // next character after blanks and comments
  SbBool read(SbString& s);      // a quoted string, or one word
  SbBool read(SbName& name, SbBool validIdent = FALSE);
  SbBool read(int& i);
  SbBool read(unsigned int& i);
  SbBool read(short& s);
  SbBool read(unsigned short& s);
  SbBool read(float& f);
  SbBool read(double& d);
  SbBool readInteger(int32_t& i) { return read(i); }
  SbBool readUnsignedInteger(uint32_t& i) { return read(i); }
  SbBool readReal(double& d) { return read(d); }
  void putBack(char c);
  void putBack(const char* text);
  SbBool skipWhiteSpace();

  // DEF names seen while reading.
  void addReference(const SbName& name, SoBase* base);
  SoBase* findReference(const SbName& name) const;

protected:
  // Raw view of the current input, for readers of binary encodings.
  const char* getBufferStart() const { return m_text.data(); }
  size_t getBufferLength() const { return m_text.size(); }
  size_t getBufferPosition() const { return m_pos; }
  void setBufferPosition(size_t pos) { m_pos = pos < m_text.size() ? pos : m_text.size(); }

private:
  SbBool checkHeader();
  void releaseReferences();
  SbBool readNumberToken(std::string& token);
  template <typename T>
  SbBool readIntegral(T& value);

  std::string m_text;
  size_t m_pos = 0;
  int m_line = 1;
  SbString m_fileName;
  SbString m_header;
  bool m_open = false;
  bool m_headerChecked = false;
  bool m_headerValid = false;
  std::map<const char*, SoBase*> m_references;
};
