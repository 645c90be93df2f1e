#include <Quillon/SoShellCommand.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

char* SoShellCommand::exec(const char* command)
{
  if (command == nullptr)
    return nullptr;
  FILE* pipe = ::popen(command, "r");
  if (pipe == nullptr)
    return nullptr;
  std::string output;
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0)
    output.append(chunk, got);
  ::pclose(pipe);

  char* result = static_cast<char*>(std::malloc(output.size() + 1));
  if (result == nullptr)
    return nullptr;
  std::memcpy(result, output.data(), output.size());
  result[output.size()] = '\0';
  return result;
}
