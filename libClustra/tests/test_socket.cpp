// The cluster socket on 127.0.0.1: whole transfers, time-outs, closed peers and bad handles.
#include "StreamTestUtils.h"

#include <Clustra/ScException.h>
#include <Clustra/ScSocket.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <functional>
#include <thread>
#include <vector>

using namespace clustra_test;

namespace
{
// A listener on a free loopback port and a client connected to it.
struct Pair
{
  Pair()
  {
    listener.create();
    listener.bind(0);
    listener.listen(1);
    port = listener.getPort();
    client.create();
    client.connect("127.0.0.1", port);
    EXPECT_EQ(listener.accept(server, 5000), 1);
  }
  ScSocket listener, client, server;
  int port = 0;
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
} // namespace

TEST(ClustraSocket, ListenerIsOnLoopbackByDefault)
{
  ScSocket s;
  s.create();
  s.bind(0);
  EXPECT_GT(s.getPort(), 0);
  EXPECT_STREQ(s.getRemoteAddr(), "127.0.0.1") << "the address read back is the bound one";
}

TEST(ClustraSocket, FortyMebibytesArriveIntact)
{
  Watchdog watchdog(std::chrono::seconds(120));
  Pair p;
  EXPECT_STREQ(p.server.getRemoteAddr(), "127.0.0.1");
  const size_t size = 40u << 20;
  std::vector<unsigned char> sent(size), received(size, 0);
  for (size_t i = 0; i < size; ++i)
    sent[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
  std::thread writer([&] { p.client.send(sent.data(), size); });
  p.server.recv(received.data(), size);
  writer.join();
  EXPECT_TRUE(sent == received);
}

TEST(ClustraSocket, AcceptTimeOuts)
{
  Watchdog watchdog(std::chrono::seconds(30));
  ScSocket listener, none;
  listener.create();
  listener.bind(0);
  listener.listen(1);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(listener.accept(none, 0), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_FALSE(none.is_valid());
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(listener.accept(none, 1500), 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(1450));
  EXPECT_LT(waited, std::chrono::milliseconds(3000));
}

TEST(ClustraSocket, ClosedPeerBreaksTheReceive)
{
  Watchdog watchdog(std::chrono::seconds(30));
  Pair p;
  p.client.close();
  p.client.close(); // harmless
  char c;
  EXPECT_EQ(messageOf([&] { p.server.recv(&c, 1); }), "recv failed, maybe connection is broken\n");
}

TEST(ClustraSocket, ReceiveDeadline)
{
  Watchdog watchdog(std::chrono::seconds(30));
  Pair p;
  p.server.setReceiveDeadline(100);
  int v = 0;
  const int32_t one = 1;
  p.client.send(&one, 2); // half a value, then silence
  try
  {
    p.server.recv(&v, 4);
    FAIL() << "a silent peer must not hold the reader";
  }
  catch (const ScException& e)
  {
    EXPECT_EQ(e.getError(), ScException::CONNECTION_FAILED);
  }
}

TEST(ClustraSocket, PeekAndOpportunisticReceive)
{
  Watchdog watchdog(std::chrono::seconds(30));
  Pair p;
  char buf[8] = {};
  EXPECT_EQ(p.server.nbPeek(buf, 4), 0) << "nothing there yet";
  EXPECT_EQ(p.server.check_recv(buf, 4), 0u);
  EXPECT_EQ(p.server.testReceive(0), 0);
  p.client.send("abcd", 4);
  EXPECT_EQ(p.server.testReceive(2000), 1);
  EXPECT_EQ(p.server.nbPeek(buf, 4), 4);
  EXPECT_EQ(p.server.check_recv(buf, 8), 4u);
  EXPECT_EQ(std::string(buf, 4), "abcd");
}

TEST(ClustraSocket, InvalidHandles)
{
  ScSocket s;
  EXPECT_EQ(messageOf([&] { s.getRemoteAddr(); }), "Invalid Socket Handle");
  EXPECT_EQ(messageOf([&] { s.bind(0); }), "Invalid Socket Handle");
  EXPECT_EQ(messageOf([&] { s.listen(1); }), "Invalid Socket Handle");
  EXPECT_EQ(messageOf([&] { s.connect("127.0.0.1", 1); }), "Invalid Socket Handle");
  EXPECT_EQ(messageOf([&] { s.getPort(); }), "Invalid Socket Handle");
  EXPECT_EQ(messageOf([&] { s.testReceive(0); }), "Invalid Socket");
  s.create();
  EXPECT_EQ(messageOf([&] { s.connect("no.such.host.invalid", 1); }), "Unable to get Hostname");
  s.close();
  s.close();
}

TEST(ClustraSocket, RefusedConnectionIsASystemError)
{
  ScSocket listener;
  listener.create();
  listener.bind(0);
  const int port = listener.getPort();
  listener.close(); // nobody listens there now
  ScSocket s;
  s.create();
  try
  {
    s.connect("127.0.0.1", port);
    FAIL();
  }
  catch (const ScException& e)
  {
    EXPECT_EQ(e.getSystemError(), ECONNREFUSED);
  }
}
