/*
 * Reads a manager's command line and carries out one action: registering, printing the running
 * manager's status or ending it, through the Registration functions, or otherwise calling the
 * program's serve function. Flags are collected first and acted on afterwards in a fixed order.
 * --help stops at once, --register is checked before --status, and --status before --quit, so only
 * the first of these given is done. Exit codes are 0 on success, 1 on failure or when no manager
 * runs, and 2 for an unknown option.
 */
#include "managers/ManagerMain.h"

#include <cstdio>
#include <cstring>

#include "core/base/Exception.h"
#include "core/platform/Registry.h"
#include "managers/ManagerFiles.h"
#include "managers/Registration.h"

namespace sifterly::managers {

namespace {

// The service name and the job log path printed here come from the program description and
// jobLogPath.
void usage(const ManagerProgram& p, FILE* out) {
  std::fprintf(out,
               "usage: %s [--register [--if-unregistered] | --quit | --status | --help]\n\n"
               "%s\n\n"
               "  (no option)         run, taking jobs until asked to end\n"
               "  --register          make this program the %s that senders find\n"
               "  --if-unregistered   with --register: only when none is registered yet\n"
               "  --quit              end the running %s; unfinished jobs are cancelled\n"
               "  --status            print its queue: jobs done, failed (with the reason),\n"
               "                      running (with the bytes so far) and waiting\n\n"
               "Job log: %s\n",
               p.name.c_str(), p.summary.c_str(), p.service.c_str(), p.name.c_str(),
               jobLogPath(p.name).c_str());
}

// A store the manager cannot read is left as it is and reads as empty, so
// the manager looks unregistered and its folders fall back to the defaults;
// say which file it is and why, before anything else is said.
void reportUnreadableStores(const ManagerProgram& p) {
  // Each of the three registry roots is checked, and every unreadable store gets its own line on
  // stderr.
  for (RegistryRoot root :
       {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine, RegistryRoot::ClassesRoot})
    if (auto problem = Registry::storeProblem(root))
      std::fprintf(stderr, "%s: the registry cannot be read: %s\n", p.name.c_str(),
                   problem->c_str());
}

}  // namespace

int managerMain(int argc, char** argv, const ManagerProgram& program) {
  bool doRegister = false, ifUnregistered = false, quit = false, status = false;
  // Arguments that start with a single "-", other than "-h", and plain words are passed over
  // without error.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--register") == 0) {
      doRegister = true;
    } else if (std::strcmp(argv[i], "--if-unregistered") == 0) {
      ifUnregistered = true;
    } else if (std::strcmp(argv[i], "--quit") == 0) {
      quit = true;
    } else if (std::strcmp(argv[i], "--status") == 0) {
      status = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      usage(program, stdout);
      return 0;
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      std::fprintf(stderr, "%s: unknown option %s\n", program.name.c_str(), argv[i]);
      usage(program, stderr);
      return 2;
    }
  }
  // Every path except --quit, serving included, reports unreadable stores first.
  if (!quit) reportUnreadableStores(program);
  if (doRegister) {
    // --if-unregistered without --register has no effect; with it, an existing registration exits
    // 0 without writing anything.
    if (ifUnregistered && program.registered()) return 0;
    try {
      // On success the text from registerProgram, one line per action, goes to stdout.
      std::fputs(program.registerProgram().c_str(), stdout);
      return 0;
    } catch (const Exception& e) {
      std::fprintf(stderr, "%s: %s\n", program.name.c_str(), e.what());
      return 1;
    }
  }
  // Status is asked of the running manager through its System topic; no answer is reported as not
  // running.
  if (status) {
    auto text = runningManagerStatus(program.service);
    if (!text) {
      std::fprintf(stderr, "%s: not running\n", program.name.c_str());
      return 1;
    }
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  if (quit) {
    // Ended exits 0; a manager that was not running or still runs after the wait exits 1.
    switch (quitRunningManager(program.service)) {
      case QuitResult::Ended:
        return 0;
      case QuitResult::NotRunning:
        std::fprintf(stderr, "%s: not running\n", program.name.c_str());
        return 1;
      case QuitResult::StillRunning:
        std::fprintf(stderr, "%s: still running\n", program.name.c_str());
        return 1;
    }
  }
  // serve gets the unchanged arguments, including any words it does not use.
  return program.serve(argc, argv);
}

}  // namespace sifterly::managers
