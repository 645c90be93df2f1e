#pragma once
// A cluster daemon process for tests: started in a folder of its own with a stub launcher (which
// records its arguments and a copy of the hosts file) and a stub render-unit program.

#include <Clustra/ScDaemon.h>
#include <Clustra/ScMSInterface.h>

#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace clustra_test
{
inline std::string readFile(const std::string& path)
{
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeScript(const std::string& path, const std::string& text)
{
  std::ofstream(path) << text;
  ::chmod(path.c_str(), 0755);
}

// A daemon process started in its own folder, with a stub launcher and render-unit program.
class Daemon
{
public:
  explicit Daemon(bool withZnru = true, bool withLauncher = true)
  {
    char name[] = "/tmp/clustrad_XXXXXX";
    dir = ::mkdtemp(name);
    argsFile = dir + "/launcher-args";
    if (withLauncher)
      writeScript(dir + "/launch-base.sh", "#!/bin/sh\necho \"$@\" > " + argsFile + ".tmp\ncp \"$1\" " + dir +
                                               "/hosts-copy\nmv " + argsFile + ".tmp " + argsFile + "\n");
    if (withZnru)
      writeScript(dir + "/znruD-stub", "#!/bin/sh\nexit 0\n");
    int out[2];
    if (::pipe(out) != 0)
      return;
    pid = ::fork();
    if (pid == 0)
    {
      ::dup2(out[1], 1);
      ::close(out[0]);
      if (::chdir(dir.c_str()) != 0)
        ::_exit(2);
      if (withZnru)
        ::setenv("CLUSTRA_ZNRU_PATH", (dir + "/znruD-stub").c_str(), 1);
      else
        ::unsetenv("CLUSTRA_ZNRU_PATH");
      ::setenv("PATH", "/usr/bin:/bin", 1);
      ::unsetenv("QLNHOME");
      ::unsetenv("QLNJHOME");
      ::execl(CLUSTRAD_PATH, CLUSTRAD_PATH, "0", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    FILE* f = ::fdopen(out[0], "r");
    if (f && std::fscanf(f, "%d", &port) != 1)
      port = -1;
    if (f)
      std::fclose(f);
  }
  ~Daemon()
  {
    if (pid > 0)
    {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // Sends a configuration text; returns the messages until CMD_SC_FILE or CMD_SC_ERR.
  std::vector<std::pair<ScDaemonMsgType, std::string>> exchange(const std::string& text)
  {
    ScMSClient client;
    client.open("127.0.0.1", port, -1);
    client.getSocket()->setReceiveDeadline(20000);
    ScDaemon::sendDataToDaemon(client, CMD_SC_FILE, static_cast<unsigned>(text.size()), text.data());
    std::vector<std::pair<ScDaemonMsgType, std::string>> messages;
    for (;;)
    {
      ScDaemonMsgType type = CMD_UNKNOWN;
      char* data = nullptr;
      const int size = ScDaemon::receiveDataFromDaemon(client, type, data);
      messages.emplace_back(type, std::string(data ? data : "", static_cast<size_t>(size)));
      delete[] data;
      if (type == CMD_SC_FILE || type == CMD_SC_ERR)
        return messages;
    }
  }
  bool waitForLauncher()
  {
    for (int i = 0; i < 200; ++i)
    {
      if (::access(argsFile.c_str(), R_OK) == 0)
        return true;
      ::usleep(20000);
    }
    return false;
  }

  std::string dir, argsFile;
  pid_t pid = -1;
  int port = -1;
};

} // namespace clustra_test
