#include <Clustra/ScException.h>
#include <Clustra/ScJobManager.h>

#include <Quillon/QlnMemory.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

std::atomic<int> ScJob::jobid{1};

namespace
{
struct Header
{
  int32_t id;
  int32_t size;
  int32_t kind;
  int32_t type;
};
static_assert(sizeof(Header) == 16, "the job header is 16 bytes");

bool sizeAccepted(int32_t size, int limit) { return size >= 0 && size <= limit; }
} // namespace

void* ScJob::copyBlock(const void* data, int size)
{
  if (!data || size <= 0)
    return nullptr;
  void* block = QlnMalloc(__FILE__, __LINE__, static_cast<size_t>(size));
  if (block)
    std::memcpy(block, data, static_cast<size_t>(size));
  return block;
}

ScJob::ScJob() : m_id(jobid++) {}

ScJob::ScJob(const ScJob& other)
    : m_id(jobid++), m_type(other.m_type), m_in(copyBlock(other.m_in, other.m_in_size)),
      m_out(copyBlock(other.m_out, other.m_out_size)), m_in_size(m_in ? other.m_in_size : 0),
      m_out_size(m_out ? other.m_out_size : 0)
{
}

ScJob::~ScJob()
{
  QlnFree(__FILE__, __LINE__, m_in);
  QlnFree(__FILE__, __LINE__, m_out);
}

void ScJob::setInput(const void* data, int size)
{
  QlnFree(__FILE__, __LINE__, m_in);
  m_in = copyBlock(data, size);
  m_in_size = m_in ? size : 0;
}

void ScJob::setOutput(const void* data, int size)
{
  QlnFree(__FILE__, __LINE__, m_out);
  m_out = copyBlock(data, size);
  m_out_size = m_out ? size : 0;
}

void ScJob::getInput(void** data, int* size) const
{
  *data = m_in;
  *size = m_in_size;
}

void ScJob::getOutput(void** data, int* size) const
{
  *data = m_out;
  *size = m_out_size;
}

ScJobManagerServer::ScJobManagerServer(int port, unsigned int numClientAllowed)
    : communicator(new ScMSServer(port)), m_numClientAllowed(numClientAllowed)
{
}

ScJobManagerServer::~ScJobManagerServer()
{
  delete communicator;
  for (ScJob* job : list_job_waiting)
    delete job;
  for (auto& connection : list_connection_job)
    for (ScJob* job : connection.second)
      delete job;
}

void ScJobManagerServer::open(ScJob* initJob, int max_job_waiting, int max_job_per_client, int job_timeout)
{
  communicator->open();
  m_max_job_waiting = max_job_waiting;
  m_max_job_per_client = max_job_per_client > 0 ? static_cast<size_t>(max_job_per_client) : 1;
  m_job_timeout = job_timeout;
  m_initJob = initJob;
  m_isOpened = true;
}

void ScJobManagerServer::close()
{
  if (m_isOpened)
    communicator->close();
  m_isOpened = false;
}

void ScJobManagerServer::submit(ScJob& job)
{
  list_job_waiting.push_back(&job);
  ++m_total_job_submitted;
}

void ScJobManagerServer::sendJob(ScJob* job, int connection)
{
  const Header header{job->m_id, job->m_in_size, JOB, job->m_type};
  communicator->send(&header, sizeof(header), connection);
  if (job->m_in_size > 0)
    communicator->send(job->m_in, static_cast<size_t>(job->m_in_size), connection);
}

void ScJobManagerServer::feedConnection()
{
  // Ids are collected first: a failed send removes its connection from the map.
  std::vector<int> ids;
  for (auto& entry : list_connection_job)
    ids.push_back(entry.first);
  for (int id : ids)
  {
    try
    {
      std::list<ScJob*>& jobs = list_connection_job[id];
      while (jobs.size() < m_max_job_per_client && !list_job_waiting.empty())
      {
        ScJob* job = list_job_waiting.front();
        list_job_waiting.pop_front();
        jobs.push_back(job);
        sendJob(job, id);
      }
    }
    catch (const ScException&)
    {
      removeConnection(id);
    }
  }
}

void ScJobManagerServer::removeConnection(int connection)
{
  auto it = list_connection_job.find(connection);
  if (it != list_connection_job.end())
  {
    for (ScJob* job : it->second)
      list_job_waiting.push_back(job);
    list_connection_job.erase(it);
  }
  try
  {
    communicator->removeConnection(connection);
  }
  catch (const ScException&)
  {
  }
}

void ScJobManagerServer::acceptClient()
{
  if (static_cast<unsigned>(communicator->getNbClient()) >= m_numClientAllowed)
  {
    static bool told = false;
    if (!told)
      std::fprintf(stderr, "Only %d nodes are allowed to be connected\n", communicator->getNbClient());
    told = true;
    return;
  }
  int id = -1;
  try
  {
    id = communicator->addConnection(0);
  }
  catch (const ScException&)
  {
    return;
  }
  if (id < 0)
    return;
  std::list<ScJob*>& jobs = list_connection_job[id];
  if (!m_initJob)
    return;
  ScJob* first = new ScJob(*m_initJob);
  jobs.push_front(first);
  ++m_total_job_submitted;
  try
  {
    sendJob(first, id);
  }
  catch (const ScException&)
  {
    removeConnection(id);
  }
}

void ScJobManagerServer::receiveResult(int connection, CompletionCB completion, void* userData)
{
  Header header;
  communicator->recv(&header, sizeof(header), connection);
  std::list<ScJob*>& jobs = list_connection_job[connection];
  ScJob* job = nullptr;
  for (auto it = jobs.begin(); it != jobs.end(); ++it)
    if ((*it)->m_id == header.id)
    {
      job = *it;
      jobs.erase(it);
      break;
    }
  if (!sizeAccepted(header.size, m_maxBlockSize))
  {
    if (job)
      jobs.push_front(job); // back with the connection, requeued when it is removed
    throw ScException("Job result size refused", ScException::READING_DATA_ERROR, -1);
  }
  if (!job)
  {
    // A block of an unknown job is read and dropped, so the connection stays in step.
    std::vector<char> skipped(static_cast<size_t>(header.size));
    if (header.size > 0)
      communicator->recv(skipped.data(), skipped.size(), connection);
    return;
  }
  if (header.kind != SUCCESS)
  {
    submit(*job);
    return;
  }
  if (header.size > 0)
  {
    QlnFree(__FILE__, __LINE__, job->m_out);
    job->m_out = QlnMalloc(__FILE__, __LINE__, static_cast<size_t>(header.size));
    job->m_out_size = header.size;
    try
    {
      communicator->recv(job->m_out, static_cast<size_t>(header.size), connection);
    }
    catch (const ScException&)
    {
      jobs.push_front(job);
      throw;
    }
  }
  if (!completion || completion(job, userData) == 0)
  {
    delete job;
    ++m_total_job_done;
    return;
  }
  QlnFree(__FILE__, __LINE__, job->m_out);
  job->m_out = nullptr;
  job->m_out_size = 0;
  submit(*job);
}

int ScJobManagerServer::run(CompletionCB completion, void* userData, int timeout)
{
  feedConnection();
  std::list<int> ready;
  try
  {
    communicator->testReceive(ready, timeout * 1000);
  }
  catch (const ScException&)
  {
    return 0;
  }
  for (int id : ready)
  {
    if (id == 0)
    {
      acceptClient();
      continue;
    }
    try
    {
      receiveResult(id, completion, userData);
    }
    catch (const ScException&)
    {
      removeConnection(id);
    }
  }
  return 0;
}

ScJobManagerClient::ScJobManagerClient(const char* serverName, int port)
    : communicator(new ScMSClient), m_port(port)
{
  const size_t n = serverName ? std::strlen(serverName) : 0;
  m_serverName = new char[n + 1];
  if (n)
    std::memcpy(m_serverName, serverName, n);
  m_serverName[n] = '\0';
}

ScJobManagerClient::~ScJobManagerClient()
{
  delete communicator;
  delete[] m_serverName;
}

void ScJobManagerClient::open()
{
  communicator->open(m_serverName, m_port, -1);
  m_isConnected = true;
}

void ScJobManagerClient::close()
{
  communicator->close();
  m_isConnected = false;
}

int ScJobManagerClient::run(ActionCB action, void* userData, int)
{
  ScJob* job = new ScJob;
  try
  {
    Header header;
    communicator->recv(&header, sizeof(header));
    if (!sizeAccepted(header.size, m_maxBlockSize))
      throw ScException("Job size refused", ScException::READING_DATA_ERROR, -1);
    job->m_id = header.id;
    job->m_type = header.type;
    if (header.size > 0)
    {
      job->m_in = QlnMalloc(__FILE__, __LINE__, static_cast<size_t>(header.size));
      job->m_in_size = header.size;
      communicator->recv(job->m_in, static_cast<size_t>(header.size));
    }
    const int result = action ? action(job, userData) : 1;
    if (result == 0)
    {
      const Header answer{job->m_id, job->m_out_size, ScJobManagerServer::SUCCESS, job->m_type};
      communicator->send(&answer, sizeof(answer));
      if (job->m_out_size > 0)
        communicator->send(job->m_out, static_cast<size_t>(job->m_out_size));
    }
    else
    {
      const Header answer{job->m_id, 0, ScJobManagerServer::FAILURE, job->m_type};
      communicator->send(&answer, sizeof(answer));
    }
  }
  catch (const ScException&)
  {
    close();
  }
  delete job;
  return 0;
}
