#pragma once
#include <Quillon/SbName.h>
#include <Quillon/SbString.h>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

class SoBase;

// Sink of scene-file text: a file, a FILE pointer or a growing memory buffer.
// Writing goes in two stages: references are counted first, then the text is written.
class SoOutput
{
public:
  enum Stage
  {
    COUNT_REFS,
    WRITE
  };
  typedef void* SoOutputReallocCB(void* ptr, size_t newSize);

  SoOutput();
  ~SoOutput();
  SoOutput(const SoOutput&) = delete;
  SoOutput& operator=(const SoOutput&) = delete;

  SbBool openFile(const char* fileName);
  void closeFile();
  void setFilePointer(FILE* fp);
  void setBuffer(void* buffer, size_t initSize, SoOutputReallocCB* reallocFunc, int32_t offset = 0);
  SbBool getBuffer(void*& buffer, size_t& size) const;
  size_t getBufferSize() const { return m_bufferSize; }
  void resetBuffer();
  // Text written so far to a buffer output (convenience for callers that want a string).
  SbString getString() const;

  void setBinary(SbBool flag) { (void)flag; } // text only
  SbBool isBinary() const { return FALSE; }
  SbBool isWritingBinArrayAsMemObj() const { return FALSE; }
  // Makes sure `bytes` more fit into a buffer output; false when it cannot grow.
  SbBool makeRoomInBuf(size_t bytes);
  void setHeaderString(const SbString& header) { m_header = header; }
  void resetHeaderString() { m_header = getDefaultASCIIHeader(); }
  static SbString getDefaultASCIIHeader() { return "#Quillon V2.0 ascii"; }
  void writeHeader();
  void setFloatPrecision(int precision) { m_floatPrecision = precision; }
  const char* getFloatsFormatString() const { return "%.9g"; }
  const char* getDoublesFormatString() const { return "%.17g"; }

  void write(char c);
  void write(const char* s);
  void write(const SbString& s);
  void write(const SbName& n);
  void write(int i);
  void write(unsigned int i);
  void write(short s);
  void write(unsigned short s);
  void write(float f);
  void write(double d);
  void indent();
  void incrementIndent(int amount = 1) { m_indent += amount; }
  void decrementIndent(int amount = 1) { m_indent -= amount; }
  int getIndentLevel() const { return m_indent; }

  Stage getStage() const { return m_stage; }
  void setStage(Stage stage) { m_stage = stage; }
  // Reference bookkeeping used by SoBase::writeHeader.
  int countReference(const SoBase* base) { return ++m_refCounts[base]; }
  int getReferenceCount(const SoBase* base) const;
  SbBool findReference(const SoBase* base, SbName& name) const;
  SbName addReference(const SoBase* base, const SbName& name);
  void resetReferences();
  SbBool isHeaderWritten() const { return m_headerWritten; }

private:
  void writeBytes(const char* data, size_t size);

  FILE* m_file = nullptr;
  bool m_ownsFile = false;
  void* m_buffer = nullptr;
  size_t m_bufferCapacity = 0;
  size_t m_bufferSize = 0;
  SoOutputReallocCB* m_realloc = nullptr;
  bool m_toBuffer = false;
  std::string m_internal; // used when no file or buffer is set
  SbString m_header;
  bool m_headerWritten = false;
  int m_indent = 0;
  int m_floatPrecision = 9;
  Stage m_stage = WRITE;
  std::map<const SoBase*, int> m_refCounts;
  std::map<const SoBase*, SbName> m_defNames;
  int m_autoNameCounter = 0;
};
