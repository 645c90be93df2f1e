#pragma once
// Writer of the cluster command stream, in binary form (host byte order, values back to back)
// or ASCII text (the command layer adds a blank after each value). Used alone it writes into
// the core writer's in-memory buffer; the output packet buffer derives from it and fills packets.
//
// Encodings, binary / ASCII:
//   char: 1 byte / the character;  unsigned char: 1 byte / "%#x";  bool: int 0 or 1;
//   int, unsigned int: 4 bytes / "%d", "%#x";  short, unsigned short: 4 bytes widened / "%d", "%#x";
//   long, unsigned long: 8 bytes / "0x%lx";  float, double: IEEE / the core's formats (NaN as 0);
//   void*: its 64 bits through the double write;  text: 4-byte length and bytes / trimmed text;
//   strings and names: as text / quoted, inner quotes escaped.

#include <Clustra/ScStreamHeader.h>

#include <Quillon/SoOutput.h>

#include <cstddef>

class SoMemoryObject;

class ScOutput : public SoOutput
{
public:
  ScOutput();
  virtual ~ScOutput();

  // Refused: the command stream is never written to a file.
  virtual void setFilePointer(FILE* fp);

  SbBool isBinary() const { return m_binary; }
  void setBinary(bool binary) { m_binary = binary; }

  virtual void write(bool b);
  virtual void write(char c);
  virtual void write(unsigned char c);
  virtual void write(const char* s);
  virtual void write(const SbString& s);
  virtual void write(const SbName& n);
  virtual void write(int i);
  virtual void write(long l);
  virtual void write(unsigned int i);
  virtual void write(unsigned long l);
  virtual void write(short s);
  virtual void write(unsigned short s);
  virtual void write(float f);
  virtual void write(double d);
  virtual void writeBinaryArray(unsigned char* a, int n);
  virtual void writeBinaryArray(int* a, int n);
  virtual void writeBinaryArray(long* a, int n);
  virtual void writeBinaryArray(float* a, int n);
  virtual void writeBinaryArray(double* a, int n);
  virtual void writeBinaryArray(short* a, int n);
  // Writes one blank; clears no state.
  virtual void reset();
  virtual void write(void* p);
  // Only the record stream writes time stamps.
  virtual void writeTimestamp() {}
  // Only the packet buffer sends memory objects.
  virtual void writeMemoryObject(SoMemoryObject* m) { (void)m; }

  // Binary: as text; ASCII: quoted, a quote inside escaped (and a blank after an escaped quote
  // that a newline follows).
  void writeString(const char* s);

  void setStreamType(ScStreamType t) { m_currStreamType = t; }
  void addStreamType(ScStreamType t) { m_currStreamType |= t; }
  ScStreamType getStreamType() const { return m_currStreamType; }

protected:
  // Stores `n` raw bytes. `divisible`: the bytes may be split over packets (ASCII text).
  virtual void writeBytes(const void* data, size_t n, bool divisible);
  // Writes a text value (binary length and bytes, or the trimmed ASCII text).
  void writeText(const char* s, size_t n);
  // The ASCII form of `s`: a leading run of blanks cut to one, trailing blanks removed.
  static void trimText(const char*& s, size_t& n);
  template <typename Stored>
  void writeBinaryValue(Stored value);
  void writeFormatted(const char* format, ...);

  bool m_binary = true;
  ScStreamType m_currStreamType = 0;
};
