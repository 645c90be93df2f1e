// Master/slave links and the job manager on 127.0.0.1, with real sockets.
#include "StreamTestUtils.h"

#include <Clustra/ScException.h>
#include <Clustra/ScJobManager.h>
#include <Clustra/ScMSInterface.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <vector>

using namespace clustra_test;

namespace
{
struct Header
{
  int32_t id, size, kind, type;
};

std::string messageOf(const std::function<void()>& f)
{
  try
  {
    f();
  }
  catch (const ScException& e)
  {
    return e.description();
  }
  return "";
}

// A hand-driven job client: reads job headers and answers what the test says.
struct RawClient
{
  explicit RawClient(int port) { link.open("127.0.0.1", port, -1); }
  Header readJob(std::string* data = nullptr)
  {
    Header h{};
    link.recv(&h, sizeof(h));
    std::string block(static_cast<size_t>(h.size), '\0');
    if (h.size > 0)
      link.recv(&block[0], block.size());
    if (data)
      *data = block;
    return h;
  }
  void answer(Header h, int kind, const std::string& out = "")
  {
    h.kind = kind;
    h.size = static_cast<int32_t>(out.size());
    link.send(&h, sizeof(h));
    if (!out.empty())
      link.send(out.data(), out.size());
  }
  bool hasData(int ms) { return link.testReceive(ms) == 1; }
  ScMSClient link;
};

// Runs server passes until the client has something to read (bounded).
template <class Server, class Client, class Done>
bool pumpUntilData(Server& server, Client& client, Done& done)
{
  for (int i = 0; i < 200; ++i)
  {
    server.run(&Done::cb, &done, 0);
    if (client.hasData(20))
      return true;
  }
  return false;
}

// Server passes until everything that arrived is handled and fed.
template <class Server, class Done>
void settle(Server& server, Done& done)
{
  for (int i = 0; i < 10; ++i)
  {
    server.run(&Done::cb, &done, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

ScJob* jobWith(int type, const std::string& in)
{
  ScJob* job = new ScJob;
  job->setType(type);
  job->setInput(in.data(), static_cast<int>(in.size()));
  return job;
}

struct Completions
{
  std::vector<std::string> outputs;
  std::map<int, int> refuseOnce; // job id -> times to refuse
  static int cb(ScJob* job, void* data)
  {
    auto* self = static_cast<Completions*>(data);
    if (self->refuseOnce[job->getId()]-- > 0)
      return 1;
    void* out;
    int size;
    job->getOutput(&out, &size);
    self->outputs.emplace_back(static_cast<char*>(out), static_cast<size_t>(size));
    return 0;
  }
};
} // namespace

TEST(MasterSlave, IdsAreGivenOrTakenAndChecked)
{
  Watchdog watchdog(std::chrono::seconds(60));
  ScMSServer server(0);
  const int port = server.getPort();
  ScMSClient a, b, c;
  a.open("127.0.0.1", port, -1);
  const int idA = server.addConnection(2000);
  b.open("127.0.0.1", port, -1);
  const int idB = server.addConnection(2000);
  EXPECT_GT(idA, 0);
  EXPECT_GT(idB, idA);
  EXPECT_EQ(server.getNbClient(), 2);
  EXPECT_STREQ(server.getRemoteAddr(idA), "127.0.0.1");
  EXPECT_STREQ(server.getRemoteAddr(999), "unknown");

  c.open("127.0.0.1", port, idA);
  EXPECT_EQ(messageOf([&] { server.addConnection(2000); }), "Socket Id already exist");
  EXPECT_EQ(messageOf([&] { server.getSocket(0); }), "Invalid Connection Descriptor");
  EXPECT_EQ(messageOf([&] { server.getSocket(12345); }), "Invalid Connection Descriptor");

  std::list<int> ready;
  server.testReceive(ready, 0);
  EXPECT_TRUE(ready.empty());
  const int32_t v = 77;
  b.send(&v, 4);
  server.testReceive(ready, 2000);
  EXPECT_EQ(ready, std::list<int>{idB});
  int32_t got = 0;
  server.recv(&got, 4, idB);
  EXPECT_EQ(got, 77);

  EXPECT_EQ(server.broadcast(&got, 4), 0);
  a.recv(&got, 4);
  b.recv(&got, 4);
  EXPECT_EQ(got, 77);

  server.removeConnection(idA);
  EXPECT_EQ(server.getNbClient(), 1);
  server.disableNewConnection();
  testing::internal::CaptureStderr();
  EXPECT_EQ(server.addConnection(0), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "connection are disabled\n");
  EXPECT_EQ(server.getNbClient(), 1);
}

TEST(MasterSlave, BroadcastWithoutClientsAndSilentClients)
{
  Watchdog watchdog(std::chrono::seconds(60));
  ScMSServer server(0);
  char byte = 1;
  EXPECT_EQ(server.broadcast(&byte, 1), 0);
  EXPECT_EQ(server.addConnection(0), -1) << "no client waiting";
  server.setIdDeadline(200);
  ScSocket silent;
  silent.create();
  silent.connect("127.0.0.1", server.getPort());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(server.addConnection(2000), -1) << "a client that never sends its id is dropped";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(server.getNbClient(), 0);
}

TEST(JobManager, PerClientLimitInitialJobAndResends)
{
  Watchdog watchdog(std::chrono::seconds(60));
  ScJobManagerServer server(0, 4);
  ScJob init;
  init.setType(99);
  server.open(&init, 100, 2, 0);
  std::vector<int> ids;
  for (int i = 0; i < 5; ++i)
  {
    ScJob* job = jobWith(i, "in" + std::to_string(i));
    ids.push_back(job->getId());
    server.submit(*job);
  }
  Completions done;
  RawClient client(server.getPort());
  settle(server, done); // accepts with the initial job first, then feeds up to the limit

  Header first = client.readJob();
  EXPECT_EQ(first.type, 99);
  EXPECT_NE(first.id, init.getId()) << "a copy under a fresh id";
  EXPECT_EQ(first.kind, ScJobManagerServer::JOB);
  EXPECT_EQ(first.size, 0) << "an empty input is the header alone";
  std::string in;
  Header a = client.readJob(&in);
  EXPECT_EQ(a.id, ids[0]);
  EXPECT_EQ(in, "in0");
  EXPECT_FALSE(client.hasData(100)) << "two unanswered jobs per client";

  client.answer(first, ScJobManagerServer::SUCCESS, "init done");
  settle(server, done);
  Header b = client.readJob();
  EXPECT_EQ(b.id, ids[1]) << "each answer frees one place";
  EXPECT_FALSE(client.hasData(100));

  // A result of an unknown job is ignored; a refused completion queues the job again.
  Header unknown{123456, 0, ScJobManagerServer::SUCCESS, 0};
  client.link.send(&unknown, sizeof(unknown));
  done.refuseOnce[a.id] = 1;
  client.answer(a, ScJobManagerServer::SUCCESS, "r0");
  settle(server, done);
  EXPECT_EQ(client.readJob().id, ids[2]);
  EXPECT_FALSE(client.hasData(100));

  client.answer(b, ScJobManagerServer::FAILURE);
  settle(server, done);
  EXPECT_EQ(client.readJob().id, ids[3]);
  EXPECT_FALSE(client.hasData(100));
  EXPECT_EQ(server.getTotalDone(), 1);
  EXPECT_EQ(done.outputs, std::vector<std::string>{"init done"});
  EXPECT_EQ(server.getWaitingCount(), 3u) << "ids[4], then the refused and the failed job";
}

TEST(JobManager, OversizedDeclarationDropsTheClientAndRequeues)
{
  Watchdog watchdog(std::chrono::seconds(60));
  ScJobManagerServer server(0, 4);
  server.setMaxBlockSize(1024);
  server.open(nullptr, 10, 1, 0);
  ScJob* job = jobWith(1, "x");
  server.submit(*job);
  Completions done;
  RawClient client(server.getPort());
  ASSERT_TRUE(pumpUntilData(server, client, done));
  Header h = client.readJob();
  EXPECT_EQ(h.id, job->getId());
  h.kind = ScJobManagerServer::SUCCESS;
  h.size = 0x7FFFFFFF; // 2 GiB declared
  client.link.send(&h, sizeof(h));
  for (int i = 0; i < 100 && server.getNbClient() > 0; ++i)
    server.run(&Completions::cb, &done, 0);
  EXPECT_EQ(server.getNbClient(), 0) << "the client is dropped";
  EXPECT_EQ(server.getWaitingCount(), 1u) << "its job waits for another client";
  EXPECT_EQ(server.getTotalDone(), 0);
}

// Real workers: one fails every job the first time; each job is still done exactly once.
TEST(JobManager, FailedJobsAreRequeuedAndDoneOnce)
{
  Watchdog watchdog(std::chrono::seconds(120));
  ScJobManagerServer server(0, 2);
  server.open(nullptr, 100, 2, 0);
  const int count = 20;
  for (int i = 0; i < count; ++i)
    server.submit(*jobWith(i, std::string(static_cast<size_t>(i) + 1, 'a')));
  const int port = server.getPort();
  std::atomic<bool> stop{false};
  auto worker = [&](bool failFirst) {
    ScJobManagerClient client("127.0.0.1", port);
    try
    {
      client.open();
    }
    catch (const ScException&)
    {
      return; // the other worker may have done everything and the server closed
    }
    std::map<int, bool> seen;
    struct Ctx
    {
      bool failFirst;
      std::map<int, bool>* seen;
    } ctx{failFirst, &seen};
    while (!stop && client.isConnected())
    {
      if (client.run(
              [](ScJob* job, void* data) {
                auto* c = static_cast<Ctx*>(data);
                if (c->failFirst && !(*c->seen)[job->getId()])
                {
                  (*c->seen)[job->getId()] = true;
                  return 1;
                }
                void* in;
                int size;
                job->getInput(&in, &size);
                const std::string out = "len=" + std::to_string(size);
                job->setOutput(out.data(), static_cast<int>(out.size()));
                return 0;
              },
              &ctx, 0) != 0)
        break;
    }
  };
  std::thread w1(worker, true), w2(worker, false);
  Completions done;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (server.getTotalDone() < count && std::chrono::steady_clock::now() < deadline)
    server.run(&Completions::cb, &done, 1);
  stop = true;
  server.close(); // the workers' receives end with the connection
  w1.join();
  w2.join();
  EXPECT_EQ(server.getTotalDone(), count);
  ASSERT_EQ(done.outputs.size(), static_cast<size_t>(count));
  std::multiset<std::string> outputs(done.outputs.begin(), done.outputs.end());
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(outputs.count("len=" + std::to_string(i + 1)), 1u) << i;
}

TEST(JobManager, CopiesTakeNewIdsAndOwnTheirBlocks)
{
  ScJob a;
  a.setType(3);
  a.setInput("abc", 3);
  ScJob b(a);
  EXPECT_NE(a.getId(), b.getId());
  EXPECT_EQ(b.getType(), 3);
  void* in;
  int size;
  b.getInput(&in, &size);
  EXPECT_EQ(size, 3);
  EXPECT_NE(in, nullptr);
  a.setInput("xy", 2);
  EXPECT_EQ(std::string(static_cast<char*>(in), 3), "abc");
}
