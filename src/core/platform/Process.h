#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sifterly {

// Starting another program, detached from this one, the way the program
// starts a download manager that is not running yet: the call returns once
// the new program says it is ready to talk (or after a time-out), and it
// reports success as a number above 31.
//
// Readiness: the started program finds a socket's descriptor in the
// environment variable SIFTERLY_READY_FD and calls Process::signalReady()
// once it listens. A program that never does so is waited for until the
// time-out; one that ends before is not waited for any longer.
class Process {
 public:
  enum class Show { Normal, Minimised };  // no windows to minimise here: kept for callers

  // Results of start(); anything above 31 is success.
  static constexpr int kOutOfResources = 0;
  static constexpr int kFileNotFound = 2;
  static constexpr int kPathNotFound = 3;
  static constexpr int kAccessDenied = 5;
  static constexpr int kBadFormat = 11;
  static constexpr int kStarted = 33;

  static constexpr int kDefaultReadyTimeoutMs = 5000;
  static constexpr const char* kReadyVariable = "SIFTERLY_READY_FD";

  // Starts commandLine detached: its own session, standard input from
  // /dev/null, no descriptor of ours but the readiness socket, and never a
  // child of ours (so never our zombie). No shell is involved: the line is
  // split by splitCommandLine. When the first word is not quoted and names no
  // program, longer runs of the leading words are tried ("/opt/my apps/x -y"
  // finds "/opt/my apps/x"), as the original platform did for unquoted
  // paths with blanks. A name without "/" is looked up in $PATH.
  // startedPid, when given, receives the new program's process id.
  static int start(std::string_view commandLine, Show show = Show::Normal,
                   int readyTimeoutMs = kDefaultReadyTimeoutMs, pid_t* startedPid = nullptr);

  // Words separated by blanks (space or tab); a double-quoted part belongs
  // to its word with blanks kept and quotes removed ("a b"c is one word
  // `a bc`, "" an empty word). Backslashes are ordinary bytes.
  static std::vector<std::string> splitCommandLine(std::string_view commandLine);

  // The file a program name stands for: itself when it holds "/" and is an
  // executable file, otherwise the first executable of that name in $PATH.
  // nullopt when there is none.
  static std::optional<std::string> findProgram(const std::string& name);

  // For the started program: tells the starter that this program is ready.
  // Call it once the program listens; later calls do nothing.
  static void signalReady();
};

}  // namespace sifterly
