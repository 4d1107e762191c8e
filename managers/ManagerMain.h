#pragma once

#include <functional>
#include <string>

namespace sifterly::managers {

// What the two manager programs have in common on their command line:
//   NAME                            run, taking jobs until asked to end
//   NAME --register                 make the program known to its senders
//   NAME --register --if-unregistered   only when it is not known yet
//   NAME --quit                     end the running one (its jobs are cancelled)
//   NAME --status                   print the running one's queue
//   NAME --help
// Other arguments are ignored, so that a sender may start the program with
// words of its own.
struct ManagerProgram {
  std::string name;     // "harvex"
  std::string service;  // its conversation service
  std::string summary;  // one line for --help
  std::function<bool()> registered;
  std::function<std::string()> registerProgram;  // what it wrote; throws Exception
  std::function<int(int& argc, char** argv)> serve;
};

int managerMain(int argc, char** argv, const ManagerProgram& program);

}  // namespace sifterly::managers
