#pragma once
// File and path services. Paths use '/' as separator.

#include <Quillon/SbString.h>

#include <cstdint>
#include <cstdio>
#include <vector>

class SbFileHelper
{
public:
  // Modes of isAccessible, the values of POSIX access().
  enum Access
  {
    EXISTENCE = 0,
    EXECUTE = 1,
    WRITE = 2,
    READ = 4,
    READ_WRITE = 6
  };

  // fopen() semantics ("r", "rb", "w", "wb", "r+b", ...); null on failure.
  static FILE* open(const SbString& path, const char* mode);
  // Closes a stream from open(); 0 on success, EOF otherwise (also for null).
  static int close(FILE* stream);

  // True when the file can be accessed in that mode; on failure errno tells why.
  static bool isAccessible(const SbString& path, int mode = EXISTENCE);
  // Size in bytes, or -1 when the file cannot be read.
  static int64_t getFileSize(const SbString& path);
  // True when the file was removed.
  static bool removeFile(const SbString& path);
  // Creates the directory (one level); true when it exists afterwards.
  static bool createDirectory(const SbString& path);
  static SbString getCurrentDirectory();
  static bool setCurrentDirectory(const SbString& path);
  // Creates a new empty file "<dir>/<prefix>XXXXXX" with a unique suffix and returns its path
  // (empty on failure). The caller removes it.
  static SbString getTempFilename(const SbString& dir, const SbString& prefix);

  // Replaces "$NAME", "${NAME}" and "$(NAME)" by the preference NAME (environment first,
  // see SoPreferences); unknown names expand to nothing. "$" not followed by a name stays.
  static SbString expandString(const SbString& str);
  // Backslashes turned into '/'.
  static SbString toUnixPath(const SbString& path);
  // Directory part including its trailing '/' ("a/b/c.txt" -> "a/b/"); empty without one.
  static SbString getDirName(const SbString& path);
  // Last component ("a/b/c.txt" -> "c.txt"); empty for a path ending with '/'.
  static SbString getBaseName(const SbString& path);
  // Text after the last '.' of the last component, without the dot; empty without one.
  static SbString getExtension(const SbString& path);

  // Names (not paths) of the entries of 'directory' matching the shell pattern ('*', '?',
  // '[...]'), "." and ".." excluded, in directory order; empty when it cannot be read.
  static std::vector<SbString> listFiles(const SbString& directory, const SbString& pattern = "*");
};
