#include <Clustra/ScClustra.h>
#include <Clustra/ScCmd.h>
#include <Clustra/ScCmdType.h>
#include <Clustra/ScException.h>
#include <Clustra/ScInputBuffer.h>
#include <Clustra/ScLog.h>
#include <Clustra/ScOutputBuffer.h>
#include <Clustra/ScSyncCmd.h>

#include <Quillon/SbThreadMutex.h>
#include <Quillon/SoMemoryObject.h>
#include <Quillon/SoPath.h>
#include <Quillon/nodes/SoNode.h>

#include <cstring>

SbThreadMutex* ScCmd::m_serializeMtx = nullptr;

ScCmd::ScCmd() { getSerializeMutex(); }

ScCmd::~ScCmd() = default;

void ScCmd::reset()
{
  m_input = nullptr;
  m_output = nullptr;
}

SbThreadMutex* ScCmd::getSerializeMutex()
{
  if (!m_serializeMtx)
    m_serializeMtx = new SbThreadMutex(true);
  return m_serializeMtx;
}

void ScCmd::finish()
{
  delete m_serializeMtx;
  m_serializeMtx = nullptr;
}

bool ScCmd::isSerializing() { return SoClustra::isRunningCluster() || SoClustra::isRunningKVX(); }

bool ScCmd::isBinary() const { return ClustraInstance ? ClustraInstance->isBinary() : true; }

ScStreamType ScCmd::getStreamType() const { return m_output ? m_output->getStreamType() : 0; }

void ScCmd::addStreamType(ScStreamType type)
{
  if (m_output)
    m_output->addStreamType(type);
}

void ScCmd::flush()
{
  if (auto* buffer = dynamic_cast<ScOutputBuffer*>(m_output))
    buffer->flushFromCB();
}

void ScCmd::writeTimestamp()
{
  if (m_output)
    m_output->writeTimestamp();
}

void ScCmd::bindStreams()
{
  if (!m_input && ClustraInstance)
    m_input = ClustraInstance->getInputBuffer();
  if (!m_output)
  {
    if (ClustraKVXInstance)
      m_output = ClustraKVXInstance->getOutputBuffer();
    else if (ClustraInstance)
      m_output = ClustraInstance->getOutputBuffer();
  }
}

void ScCmd::registerCmd()
{
  // Render units learn keys from the synchronisation command only.
  if (SoClustra::isZnru())
    return;
  bindStreams();
  if (cmdTypeId != -1)
    return;
  short key = -1;
  ScCmdType::registerCmd(this, key);
  if (key == -1)
    return;
  ClustraLog.post(ScLogInit, "%s command registered - id = %d\n", getCmdName(), key);
  ScSyncCmd* sync = ScSyncCmd::Instance();
  if (sync != this)
    sync->serialize(this);
}

void ScCmd::registerZnruCmd()
{
  registerCmd();
  m_isExternal = true;
}

void ScCmd::unregisterZnruCmd()
{
  short key = cmdTypeId;
  ScCmdType::unregisterCmd(this, key);
}

bool ScCmd::serialize()
{
  const ScStreamType type = getStreamType();
  registerCmd();
  addStreamType(type);
  writeTimestamp();
  write(cmdTypeId);
  return true;
}

void ScCmd::throwReadError(const SbString& message)
{
  throw ScException(message.toLatin1(), ScException::READING_DATA_ERROR, -1);
}

void ScCmd::separate()
{
  if (m_output && !isBinary())
    m_output->write(' ');
}

void ScCmd::write(char c)
{
  if (!m_output)
    return;
  m_output->write(c);
  if (c != ' ' && c != '\n')
    separate();
}

void ScCmd::write(const char* s)
{
  if (!m_output)
    return;
  m_output->write(s);
  separate();
}

void ScCmd::write(const SbString& s)
{
  if (!m_output)
    return;
  m_output->write(s);
  separate();
}

void ScCmd::write(const SbName& n)
{
  if (!m_output)
    return;
  m_output->write(n);
  separate();
}

void ScCmd::write(bool b)
{
  if (!m_output)
    return;
  m_output->write(b);
  separate();
}

void ScCmd::write(int32_t i)
{
  if (!m_output)
    return;
  m_output->write(static_cast<int>(i));
  separate();
}

void ScCmd::write(int64_t i)
{
  if (!m_output)
    return;
  m_output->write(static_cast<long>(i));
  separate();
}

void ScCmd::write(uint32_t i)
{
  if (!m_output)
    return;
  m_output->write(static_cast<unsigned int>(i));
  separate();
}

void ScCmd::write(uint64_t i)
{
  if (!m_output)
    return;
  m_output->write(static_cast<unsigned long>(i));
  separate();
}

void ScCmd::write(short s)
{
  if (!m_output)
    return;
  m_output->write(s);
  separate();
}

void ScCmd::write(unsigned short s)
{
  if (!m_output)
    return;
  m_output->write(s);
  separate();
}

void ScCmd::write(float f)
{
  if (!m_output)
    return;
  m_output->write(f);
  separate();
}

void ScCmd::write(double d)
{
  if (!m_output)
    return;
  m_output->write(d);
  separate();
}

void ScCmd::write(clustra_ptr p)
{
  if (!m_output)
    return;
  m_output->write(p);
  separate();
}

void ScCmd::write(const SbVec2s& v)
{
  if (!m_output)
    return;
  for (int i = 0; i < 2; ++i)
  {
    m_output->write(v[i]);
    separate();
  }
}

void ScCmd::write(const SbVec2f& v)
{
  for (int i = 0; i < 2; ++i)
  {
    write(v[i]);
    separate();
  }
}

void ScCmd::write(const SbVec3f& v)
{
  for (int i = 0; i < 3; ++i)
  {
    write(v[i]);
    separate();
  }
}

void ScCmd::write(const SbVec4f& v)
{
  for (int i = 0; i < 4; ++i)
  {
    write(v[i]);
    separate();
  }
}

void ScCmd::writeMemoryObject(SoMemoryObject* m)
{
  auto* buffer = dynamic_cast<ScOutputBuffer*>(m_output);
  if (!buffer)
    return; // no reference taken: nobody would drop it
  if (m)
    m->ref();
  buffer->writeMemoryObject(m);
}

void ScCmd::writeBinaryArray(unsigned char* a, int count)
{
  if (!m_output)
    return;
  m_output->writeBinaryArray(a, count);
  separate();
}

void ScCmd::writeBinaryArray(int32_t* a, int count)
{
  if (!m_output)
    return;
  m_output->writeBinaryArray(reinterpret_cast<int*>(a), count);
  separate();
}

void ScCmd::writeBinaryArray(int64_t* a, int count)
{
  if (!m_output)
    return;
  m_output->writeBinaryArray(reinterpret_cast<long*>(a), count);
  separate();
}

void ScCmd::writeBinaryArray(float* a, int count)
{
  if (!m_output)
    return;
  m_output->writeBinaryArray(a, count);
  separate();
}

void ScCmd::writeBinaryArray(double* a, int count)
{
  if (!m_output)
    return;
  m_output->writeBinaryArray(a, count);
  separate();
}

void ScCmd::writeBinaryArray(short* a, int count)
{
  if (!m_output)
    return;
  m_output->writeBinaryArray(a, count);
  separate();
}


bool ScCmd::read(char& c)
{
  ScInput* in = readInput();
  return in && in->read(c);
}

bool ScCmd::read(int32_t& i)
{
  ScInput* in = readInput();
  int v;
  if (!in || !in->read(v))
    return false;
  i = v;
  return true;
}

bool ScCmd::read(uint32_t& i)
{
  ScInput* in = readInput();
  unsigned int v;
  if (!in || !in->read(v))
    return false;
  i = v;
  return true;
}

bool ScCmd::read(short& s)
{
  ScInput* in = readInput();
  return in && in->read(s);
}

bool ScCmd::read(SbName& n)
{
  ScInput* in = readInput();
  return in && in->read(n);
}

bool ScCmd::read(SbString& s)
{
  ScInput* in = readInput();
  return in && in->read(s);
}

bool ScCmd::read(clustra_ptr& p)
{
  ScInput* in = readInput();
  return in && in->read(p);
}

bool ScCmd::read(bool& b)
{
  int32_t v;
  if (!read(v))
    return false;
  b = v != 0;
  return true;
}

bool ScCmd::read(int64_t& i)
{
  ScInput* in = readInput();
  long v;
  if (!in || !in->read(v))
    return false;
  i = v;
  return true;
}

bool ScCmd::read(uint64_t& i)
{
  ScInput* in = readInput();
  unsigned long v;
  if (!in || !in->read(v))
    return false;
  i = v;
  return true;
}

bool ScCmd::read(unsigned short& s)
{
  ScInput* in = readInput();
  return in && in->read(s);
}

bool ScCmd::read(float& f)
{
  ScInput* in = readInput();
  return in && in->read(f);
}

bool ScCmd::read(double& d)
{
  ScInput* in = readInput();
  return in && in->read(d);
}

bool ScCmd::read(SbVec2s& v)
{
  return read(v[0]) && read(v[1]);
}

bool ScCmd::read(SbVec2f& v)
{
  return read(v[0]) && read(v[1]);
}

bool ScCmd::read(SbVec3f& v)
{
  return read(v[0]) && read(v[1]) && read(v[2]);
}

bool ScCmd::read(SbVec4f& v)
{
  return read(v[0]) && read(v[1]) && read(v[2]) && read(v[3]);
}

SoMemoryObject* ScCmd::readMemoryObject()
{
  auto* ring = dynamic_cast<ScInputBuffer*>(readInput());
  if (!ring)
    return nullptr;
  if (!ring->isBinary())
  {
    char c;
    if (ring->get(c) && c != ' ')
      ring->putBack(c);
  }
  const char* bytes = ring->getReadPtr(sizeof(SoMemoryObject*), false);
  if (!bytes)
    return nullptr;
  SoMemoryObject* m;
  std::memcpy(&m, bytes, sizeof(m));
  return m;
}

SoFieldContainer* ScCmd::getFromNetName(const SbName& name)
{
  SoBase* base = SoBase::getNetNamedBase(name);
  if (!base || !base->isOfType(SoFieldContainer::getClassTypeId()))
    return nullptr;
  return static_cast<SoFieldContainer*>(base);
}

void ScCmd::write(SoFullPath* path)
{
  const int32_t length = path ? path->getLength() : 0;
  write(length);
  separate();
  if (length == 0)
    return;
  write(path->getHead()->getNetName());
  separate();
  for (int32_t i = 1; i < length; ++i)
  {
    write(static_cast<int32_t>(path->getIndex(i)));
    separate();
  }
}

bool ScCmd::read(SoFullPath*& path)
{
  int32_t length = 0;
  if (!read(length) || length < 0)
    return false;
  if (length == 0)
    return true;
  SbName headName;
  if (!path || !read(headName))
    return false;
  SoFieldContainer* head = getFromNetName(headName);
  if (!head || !head->isOfType(SoNode::getClassTypeId()))
    return false;
  path->setHead(static_cast<SoNode*>(head));
  for (int32_t i = 1; i < length; ++i)
  {
    int32_t index = 0;
    if (!read(index))
      return false;
    path->append(index);
    if (path->getLength() != i + 1)
      return false;
  }
  return true;
}
