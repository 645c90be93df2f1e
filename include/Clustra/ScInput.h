#pragma once
// Reader of the cluster command stream, in binary or ASCII form (the process object's mode).
// Used alone it reads a buffer handed over packet by packet (setBuffer); the input ring buffer
// and the record reader derive from it and supply the bytes their own way.
//
// Every read returns a success flag and leaves its target untouched on failure (read(bool&)
// sets false). Binary reads are checked against the bytes available: a short or malformed
// stream fails the read, it never reads past the data.

#include <Clustra/ScStreamHeader.h>

#include <Quillon/SoInput.h>

#include <cstddef>
#include <cstdint>

class ScInput : public SoInput
{
public:
  ScInput();
  virtual ~ScInput();

  virtual void setBuffer(const void* buffer, size_t size);
  // Refused: the command stream is never read from a file.
  virtual void setFilePointer(FILE* fp);

  SbBool isBinary() const { return m_binary; }
  void setBinary(bool binary) { m_binary = binary; }

  virtual SbBool get(char& c);
  virtual void putBack(char c);
  virtual SbBool skipWhiteSpace();

  virtual SbBool read(char& c);
  virtual SbBool readByte(char& c);
  virtual SbBool readByte(unsigned char& c);
  virtual SbBool read(SbString& s);
  virtual SbBool read(SbName& name, SbBool validIdent = FALSE);
  virtual SbBool readBitMask(SbName& name, SbBool validIdent = FALSE);
  virtual SbBool read(bool& b);
  virtual SbBool read(int& i);
  virtual SbBool read(long& l);
  virtual SbBool read(unsigned int& i);
  virtual SbBool read(unsigned long& l);
  virtual SbBool read(short& s);
  virtual SbBool read(unsigned short& s);
  virtual SbBool read(float& f);
  virtual SbBool read(double& d);
  virtual SbBool readBinaryArray(unsigned char* a, int n);
  virtual SbBool readBinaryArray(int* a, int n);
  virtual SbBool readBinaryArray(long* a, int n);
  virtual SbBool readBinaryArray(float* a, int n);
  virtual SbBool readBinaryArray(short* a, int n);
  virtual SbBool readBinaryArray(double* a, int n);

  virtual SbBool readHex(unsigned int& v);
  virtual const char* getBuf();
  // The next byte to read, or null when none is there.
  virtual const char* getCurBuf();
  virtual size_t getBufSize();
  virtual bool isAvailableData(int n) { (void)n; return true; }
  // A pointer carried as a double's 64 bits.
  virtual SbBool read(void*& p);

  // Text reading steps: store the characters taken in `out` (at most `capacity`, no
  // terminator) and return how many; the character that ends a run is put back.
  int readDigits(char* out, int capacity);
  int readHexDigits(char* out, int capacity);
  int readChar(char* out, char wanted);

  // ASCII number parsing (also reads "0x" hexadecimal and 0-prefixed octal integers). A failed
  // integer leaves the read position on the token's first character.
  SbBool readInteger(int& v);
  SbBool readInteger(long& v);
  SbBool readShort(short& v);
  SbBool readUnsignedInteger(unsigned int& v);
  SbBool readUnsignedInteger(unsigned long& v);
  SbBool readReal(double& v);

protected:
  // The next `n` bytes of binary data, consumed; null (nothing consumed) when they are not
  // available as one contiguous run.
  virtual const char* takeBytes(size_t n);
  // Called at the start of every token (the ring buffer frees what was read before).
  virtual void beginToken() {}

  template <typename T, typename Stored>
  SbBool readBinaryValue(T& value);
  template <typename T>
  SbBool readBinaryElements(T* a, int n);
  template <typename T>
  SbBool parseSigned(T& value);
  template <typename T>
  SbBool parseUnsigned(T& value, bool putBackAfterHex);
  SbBool readStringText(SbString& s);
  SbBool readBinaryString(SbString& s);
  SbBool readNameCommon(SbName& name, SbBool validIdent, bool bitMask);

  bool m_binary = true;
  // Binary strings may come as a negative part count followed by the parts (ring buffer only).
  bool m_acceptStringParts = false;
  // Longest identifier kept by a name read (0: no limit); further characters are dropped.
  int m_identifierLimit = 255;
};
