// The cluster daemon program: listens on 127.0.0.1 (or the address given), takes one
// configuration message per application connection and hands it to launchConfiguration.
// Usage: clustrad <port> [address]   (port 0: a free port; the port is printed on a line).
#include <Clustra/ScClustraDaemon.h>
#include <Clustra/ScDaemon.h>
#include <Clustra/ScException.h>
#include <Clustra/ScLog.h>
#include <Clustra/ScMSInterface.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

int main(int argc, char** argv)
{
  const int port = argc > 1 ? std::atoi(argv[1]) : 3456;
  const char* address = argc > 2 ? argv[2] : "127.0.0.1";
  ScMSServer server(port, address);
  std::printf("%d\n", server.getPort());
  std::fflush(stdout);
  for (;;)
  {
    while (::waitpid(-1, nullptr, WNOHANG) > 0)
    {
    }
    const int id = server.addConnection(1000);
    if (id < 0)
      continue;
    try
    {
      // A peer has a few seconds to send its configuration, and a size limit.
      server.getSocket(id)->setReceiveDeadline(10000);
      ScDaemonMsgType type = CMD_UNKNOWN;
      char* payload = nullptr;
      const int size = ScDaemon::receiveDataFromApplication(server, id, type, payload);
      if (type == CMD_SC_FILE)
        launchConfiguration(payload, size, id, &server);
      delete[] payload;
    }
    catch (const ScException& e)
    {
      ClustraLog.postError("%s\n", e.description());
    }
    try
    {
      server.removeConnection(id);
    }
    catch (const ScException&)
    {
    }
  }
}
