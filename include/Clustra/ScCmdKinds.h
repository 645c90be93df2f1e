#pragma once
// The command kinds, which decide how a command's bytes are packed into the stream:
//   ScFullCmd   - alone in its packet (flushes before its header and at validate; tag FULL);
//   ScFilterCmd - a full command whose render-unit replies the gateway passes through filter();
//   ScDirectCmd - a packet of its own, sent and executed at once outside the queued stream; it
//                 holds the output buffer's flush lock from serialize() to validate().

#include <Clustra/ScCmd.h>

class ScFullCmd : public ScCmd
{
public:
  bool serialize() override;
  void validate() override;
};

class ScFilterCmd : public ScFullCmd
{
public:
  bool serialize() override;
  // Merge hooks for the replies of the render units; the base forwards the data unchanged.
  virtual SoMemoryObject* filter(SoMemoryObject* data, ScStreamSize size);
  virtual SoMemoryObject* filter(SoMemoryObject* data, ScStreamSize size, int32_t nodeId);
};

class ScDirectCmd : public ScCmd
{
public:
  // False (nothing written) for a command that was never registered.
  bool serialize() override;
  void validate() override;

  static void setInputBuffer(ScInput* input) { m_inputBuffer = input; }
  static ScInput* getInputBuffer() { return m_inputBuffer; }

protected:
  ScInput* readInput() const override { return m_inputBuffer; }
  bool validatesWithoutCluster() const override { return true; }

private:
  static ScInput* m_inputBuffer;
  // The flush lock is held between serialize() and validate().
  bool m_holdsFlushLock = false;
};
