#pragma once
// A process object for tests: its rank, connection state and buffers are set by the test, and it
// publishes itself as ClustraInstance while it lives.

#include <Clustra/ScClustra.h>

class ClustraTestProcess : public ScClustra
{
public:
  explicit ClustraTestProcess(int rank = 0) : m_rank(rank)
  {
    m_previous = ClustraInstance;
    ClustraInstance = this;
  }
  ~ClustraTestProcess() override { ClustraInstance = m_previous; }

  int getRank() override { return m_rank; }
  void disconnect(DisconnectType type) override
  {
    ++disconnectCount;
    lastDisconnect = type;
    m_isConnected = false;
    if (failAgainOnDisconnect)
      setFailed();
  }
  ScInput* getInputBuffer() override { return input; }
  ScOutput* getOutputBuffer() override { return output; }

  void setConnected(bool connected) { m_isConnected = connected; }
  void fail() { setFailed(); }

  ScInput* input = nullptr;
  ScOutput* output = nullptr;
  bool failAgainOnDisconnect = false;
  int disconnectCount = 0;
  DisconnectType lastDisconnect = STD;

private:
  int m_rank;
  ScClustra* m_previous;
};
