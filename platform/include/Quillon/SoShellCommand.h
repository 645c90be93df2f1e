#pragma once
// Runs a shell command line and captures what it writes to its standard output.

class SoShellCommand
{
public:
  // Runs 'command' with /bin/sh -c and returns its whole standard output as a new
  // NUL-terminated text, allocated with malloc(): the caller frees it with free().
  // The command's standard error is not captured. Null for a null command or when the
  // shell cannot be started; a command that fails simply gives its (often empty) output.
  static char* exec(const char* command);
};
