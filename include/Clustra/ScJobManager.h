#pragma once
// Distribution of independent jobs from one server process to worker processes over TCP.
// Wire format: a 16-byte header of four int32 (job id, data size, kind, type), then the data
// block when its size is above 0. Kinds: 16 a job (server to client), 32 a result, 8 a failure.
// Declared sizes above the block limit (or negative) are refused: the connection is dropped.

#include <Clustra/ScMSInterface.h>

#include <Quillon/SbTime.h>

#include <atomic>
#include <cstddef>
#include <list>
#include <map>

class ScJob
{
public:
  ScJob();
  ScJob(const ScJob& other);
  ScJob& operator=(const ScJob&) = delete;
  ~ScJob();

  // Store a copy of `size` bytes.
  void setInput(const void* data, int size);
  void setOutput(const void* data, int size);
  void getInput(void** data, int* size) const;
  void getOutput(void** data, int* size) const;
  void setType(int type) { m_type = type; }
  int getType() const { return m_type; }
  int getId() const { return m_id; }

  SbTime startTime, stopTime;

private:
  friend class ScJobManagerServer;
  friend class ScJobManagerClient;
  static void* copyBlock(const void* data, int size);

  int m_id;
  int m_type = 0;
  void* m_in = nullptr;
  void* m_out = nullptr;
  int m_in_size = 0;
  int m_out_size = 0;

  static std::atomic<int> jobid;
};

class ScJobManagerServer
{
public:
  typedef int (*CompletionCB)(ScJob* job, void* userData);
  static constexpr int JOB = 16;
  static constexpr int SUCCESS = 32;
  static constexpr int FAILURE = 8;

  ScJobManagerServer(int port, unsigned int numClientAllowed);
  ~ScJobManagerServer();

  void open(ScJob* initJob, int max_job_waiting, int max_job_per_client, int job_timeout);
  void close();
  // Queues a job created with new; the server deletes it once it is done.
  void submit(ScJob& job);
  // One service pass: feed the clients, wait at most `timeout` s for activity, take the results.
  int run(CompletionCB completion, void* userData, int timeout);
  int getNbClient() const { return communicator->getNbClient(); }
  int getPort() { return communicator->getPort(); }
  int getTotalSubmitted() const { return m_total_job_submitted; }
  int getTotalDone() const { return m_total_job_done; }
  size_t getWaitingCount() const { return list_job_waiting.size(); }
  // Largest block a client may declare (bytes).
  void setMaxBlockSize(int bytes) { m_maxBlockSize = bytes; }

private:
  void sendJob(ScJob* job, int connection);
  void feedConnection();
  void removeConnection(int connection);
  void acceptClient();
  void receiveResult(int connection, CompletionCB completion, void* userData);

  ScJob* m_initJob = nullptr;
  std::list<ScJob*> list_job_waiting;
  std::map<int, std::list<ScJob*>> list_connection_job;
  int m_max_job_waiting = 0;
  size_t m_max_job_per_client = 1;
  int m_job_timeout = 0;
  int m_total_job_submitted = 0;
  int m_total_job_done = 0;
  ScMSServer* communicator;
  bool m_isOpened = false;
  unsigned int m_numClientAllowed;
  int m_maxBlockSize = 256 << 20;
};

class ScJobManagerClient
{
public:
  typedef int (*ActionCB)(ScJob* job, void* userData);

  ScJobManagerClient(const char* serverName, int port);
  ~ScJobManagerClient();
  ScJobManagerClient(const ScJobManagerClient&) = delete;
  ScJobManagerClient& operator=(const ScJobManagerClient&) = delete;

  void open();
  void close();
  bool isConnected() const { return m_isConnected; }
  // Receives one job, runs `action` on it and answers; an error closes the connection.
  int run(ActionCB action, void* userData, int unused);
  void setMaxBlockSize(int bytes) { m_maxBlockSize = bytes; }

private:
  bool m_isConnected = false;
  ScMSClient* communicator;
  char* m_serverName;
  int m_port;
  int m_maxBlockSize = 256 << 20;
};
