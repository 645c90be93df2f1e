#pragma once
// Base of every cluster command. A command is a process-wide singleton: the sender calls its
// serialize(...), which writes the common header (key) and the arguments to the command stream;
// the receiver looks the key up (ScCmdType) and calls execute(), which reads the arguments back
// in the same order. Typed writes add one blank after each value in ASCII mode.

#include <Clustra/ScStreamHeader.h>

#include <Quillon/SbName.h>
#include <Quillon/SbString.h>
#include <Quillon/SbVec2f.h>
#include <Quillon/SbVec2s.h>
#include <Quillon/SbVec3f.h>
#include <Quillon/SbVec4f.h>
#include <Quillon/SoPath.h>

#include <cstdint>

class SbThreadMutex;
class SoFieldContainer;
class ScInput;
class ScOutput;
class SoMemoryObject;

class ScCmd
{
public:
  ScCmd();
  virtual ~ScCmd();
  ScCmd(const ScCmd&) = delete;
  ScCmd& operator=(const ScCmd&) = delete;

  // Ends the command's output (the full and direct kinds send their packet).
  virtual void validate() {}
  // Runs the command in the receiving process, reading its arguments.
  virtual void execute() {}
  // Forgets both streams; the next serialisation binds them again.
  virtual void reset();
  // The class name under which the command is announced and looked up.
  virtual const char* getCmdName() const { return "ScCmd"; }

  // Deletes the process-wide serialisation lock.
  static void finish();
  // The process-wide recursive serialisation lock (created with the first command, or again
  // after finish()).
  static SbThreadMutex* getSerializeMutex();

  void setInput(ScInput* input) { m_input = input; }
  ScInput* getInput() const { return m_input; }
  void setOutput(ScOutput* output) { m_output = output; }
  ScOutput* getOutput() const { return m_output; }
  void setCmdTypeId(short key) { cmdTypeId = key; }
  short getCmdTypeId() const { return cmdTypeId; }
  bool isExternal() const { return m_isExternal; }

  // The process object's stream mode.
  bool isBinary() const;
  ScStreamType getStreamType() const;
  void addStreamType(ScStreamType type);
  // Sends the packet being built when the output is a packet buffer.
  void flush();
  void writeTimestamp();

  // Binds missing streams and, in the application, registers and announces the command.
  void registerCmd();
  // registerCmd(), marking the command as a module's (announced separately to late sessions).
  void registerZnruCmd();
  // Removes the command from the key table, which deletes it.
  void unregisterZnruCmd();
  // The common header: registration, the packet type kept, the time stamp, the key.
  // False when the command must write nothing more.
  virtual bool serialize();

  // Throws ScException(message, READING_DATA_ERROR, -1).
  [[noreturn]] void throwReadError(const SbString& message);

  void write(char c);
  void write(const char* s);
  void write(const SbString& s);
  void write(const SbName& n);
  void write(bool b);
  void write(int32_t i);
  void write(int64_t i);
  void write(uint32_t i);
  void write(uint64_t i);
  void write(short s);
  void write(unsigned short s);
  void write(float f);
  void write(double d);
  void write(clustra_ptr p);
  void write(const SbVec2s& v);
  void write(const SbVec2f& v);
  void write(const SbVec3f& v);
  void write(const SbVec4f& v);
  // With a packet buffer output: a reference is taken and the object's address written; the
  // sending thread sends the bytes and drops the reference. Otherwise nothing.
  void writeMemoryObject(SoMemoryObject* m);
  void writeBinaryArray(unsigned char* a, int count);
  void writeBinaryArray(int32_t* a, int count);
  void writeBinaryArray(int64_t* a, int count);
  void writeBinaryArray(float* a, int count);
  void writeBinaryArray(double* a, int count);
  void writeBinaryArray(short* a, int count);

  // The path as its length, the head's network name and the child index of each further node.
  void write(SoFullPath* path);

  // The field container that carries that network name in this process; null when none does.
  static SoFieldContainer* getFromNetName(const SbName& name);

  // Reads; false when the stream has no such value (the target may be left as it was).
  bool read(char& c);
  bool read(int32_t& i);
  bool read(uint32_t& i);
  bool read(short& s);
  bool read(SbName& n);
  bool read(SbString& s);
  bool read(clustra_ptr& p);
  bool read(bool& b);
  bool read(int64_t& i);
  bool read(uint64_t& i);
  bool read(unsigned short& s);
  bool read(float& f);
  bool read(double& d);
  bool read(SbVec2s& v);
  bool read(SbVec2f& v);
  bool read(SbVec3f& v);
  bool read(SbVec4f& v);
  // Rebuilds a path written by write(SoFullPath*) into the given path: its head is the node of
  // that network name. False for a negative length, an unknown head or a child index that the
  // node does not have.
  bool read(SoFullPath*& path);
  // The memory object the receiving thread placed at the read position (input ring only).
  virtual SoMemoryObject* readMemoryObject();

protected:
  // The serialise pattern: nothing unless a cluster or a recording runs; under the
  // serialisation lock the header (the kind's serialize()) and the arguments; when a cluster
  // runs, a newline in ASCII mode and validate().
  template <typename WriteArguments>
  void serializeCommand(WriteArguments&& writeArguments);
  static bool isSerializing();
  void bindStreams();
  // The blank after a value in ASCII mode.
  void separate();
  // True for kinds whose validate() must end every serialisation (it releases a lock).
  virtual bool validatesWithoutCluster() const { return false; }
  // Where typed reads come from (direct commands read their own buffer).
  virtual ScInput* readInput() const { return m_input; }

  short cmdTypeId = -1;
  ScInput* m_input = nullptr;
  ScOutput* m_output = nullptr;
  bool m_isExternal = false;

  static SbThreadMutex* m_serializeMtx;
};

#include <Clustra/SoClustra.h>

#include <Quillon/SbThreadAutoLock.h>

template <typename WriteArguments>
void ScCmd::serializeCommand(WriteArguments&& writeArguments)
{
  if (!isSerializing())
    return;
  SbThreadAutoLock lock(getSerializeMutex());
  if (!serialize())
    return;
  writeArguments();
  if (SoClustra::isRunningCluster())
  {
    if (!isBinary())
      write('\n');
    validate();
  }
  else if (validatesWithoutCluster())
    validate();
}
