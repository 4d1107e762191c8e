// A program for the Process tests: writes its process id and arguments to
// the file named first, then behaves as its mode says.
//   ready PIDFILE [ARGS...]   waits a moment, writes the file, says it is ready, lingers
//   silent PIDFILE [ARGS...]  writes the file and lingers without a word
//   exit PIDFILE [ARGS...]    writes the file and ends at once
#include <unistd.h>

#include <string>

#include "core/base/AtomicFile.h"
#include "core/platform/Process.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string mode = argv[1];
  std::string info = std::to_string(::getpid()) + "\n";
  for (int i = 3; i < argc; ++i)
    info += std::string(argv[i]) + "\n";
  if (mode == "ready") ::usleep(200 * 1000);  // the starter must wait for this
  if (!sifterly::AtomicFile::writeWhole(argv[2], info)) return 3;
  if (mode == "exit") return 0;
  if (mode == "ready") sifterly::Process::signalReady();
  // Lingers until the test ends it, and ends by itself should a test fail.
  for (int i = 0; i < 300; ++i)
    ::usleep(100 * 1000);
  return 0;
}
