#include <Clustra/ScCmdKinds.h>
#include <Clustra/ScLog.h>
#include <Clustra/ScOutputBuffer.h>

ScInput* ScDirectCmd::m_inputBuffer = nullptr;

bool ScFullCmd::serialize()
{
  flush();
  ScCmd::serialize();
  addStreamType(ScStreamHeader::FULL);
  return true;
}

void ScFullCmd::validate() { flush(); }

bool ScFilterCmd::serialize()
{
  ScFullCmd::serialize();
  addStreamType(ScStreamHeader::FILTER);
  return true;
}

SoMemoryObject* ScFilterCmd::filter(SoMemoryObject* data, ScStreamSize) { return data; }

SoMemoryObject* ScFilterCmd::filter(SoMemoryObject* data, ScStreamSize, int32_t) { return data; }

bool ScDirectCmd::serialize()
{
  if (cmdTypeId == -1)
  {
    ClustraLog.postError("%s command was not registered - id = %d\n", getCmdName(), cmdTypeId);
    return false;
  }
  bindStreams();
  if (auto* buffer = dynamic_cast<ScOutputBuffer*>(m_output))
  {
    buffer->lockFlush();
    m_holdsFlushLock = true;
    buffer->flushNoLock();
  }
  else if (m_output)
    m_output->resetBuffer();
  addStreamType(ScStreamHeader::DIRECT | ScStreamHeader::FULL);
  return ScCmd::serialize();
}

void ScDirectCmd::validate()
{
  auto* buffer = dynamic_cast<ScOutputBuffer*>(m_output);
  if (!buffer || !m_holdsFlushLock)
    return;
  buffer->flushNoLock();
  m_holdsFlushLock = false;
  buffer->unlockFlush();
}
