// Handing URLs to the download managers at the speed the send dialogs meet
// it: one send to Harvex (conversation: connect, one request, disconnect;
// Harvex checks the job and makes its partial file), one send to Duplon
// (component object, AddUrl: the job written to the queue and flushed to
// disk, the program found running), and discovery at start-up. The jobs
// point at a port where nothing listens, so the downloads behind them fail
// at once and cost the managers next to nothing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/handoff/DownloadManagers.h"
#include "core/handoff/Endpoints.h"
#include "core/platform/Com.h"
#include "core/settings/Settings.h"
#include "managers/Registration.h"

using namespace sifterly;

namespace {

// A user of its own for the managers: registry, logs, queue and sockets.
struct Scratch {
  std::string path;
  Scratch() {
    std::string tmpl = "/tmp/sifterly-bench-XXXXXX";
    path = ::mkdtemp(tmpl.data());
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
      ::setenv(name, path.c_str(), 1);
    std::string harvex = path + "/harvex";
    std::filesystem::copy_file(HARVEX_PROGRAM, harvex);
    run(harvex + " --register");
    run(std::string(DUPLON_PROGRAM) + " --register");
    settings().HarvexPath = harvex;
    settings().IgnoreErrors = true;
    CoInitialize();
  }
  ~Scratch() {
    CoUninitialize();
    managers::quitRunningManager(managers::kHarvexService);
    managers::quitRunningManager(managers::kDuplonService);
    std::filesystem::remove_all(path);
  }
  static void run(const std::string& command) {
    if (std::system((command + " >/dev/null").c_str()) != 0) std::abort();
  }
};

std::unique_ptr<Scratch> made;

Scratch& scratch() {
  if (!made) made = std::make_unique<Scratch>();
  return *made;
}

const char* const kUrl = "http://127.0.0.1:9/file.zip";

void BM_SendToHarvex(benchmark::State& state) {
  Scratch& s = scratch();
  SendToHarvex(kUrl, "", settings().HarvexPath);  // starts Harvex
  int n = 0;
  for (auto _ : state)
    if (!SendToHarvex(kUrl, s.path + "/dl/" + std::to_string(n++) + ".zip", settings().HarvexPath))
      state.SkipWithError("not taken");
}
BENCHMARK(BM_SendToHarvex)->Unit(benchmark::kMicrosecond);

void BM_SendToDuplon(benchmark::State& state) {
  Scratch& s = scratch();
  SendToDuplon(kUrl, "", "");  // starts Duplon
  int n = 0;
  for (auto _ : state)
    if (!SendToDuplon(kUrl, s.path + "/dl/" + std::to_string(n++) + ".zip", "info"))
      state.SkipWithError("not taken");
}
BENCHMARK(BM_SendToDuplon)->Unit(benchmark::kMicrosecond);

void BM_DiscoveryAtStart(benchmark::State& state) {
  Scratch& s = scratch();
  for (auto _ : state) {
    settings().HarvexPath = s.path + "/harvex";
    benchmark::DoNotOptimize(FindHarvex());
    benchmark::DoNotOptimize(FindDuplon());
  }
}
BENCHMARK(BM_DiscoveryAtStart)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  made.reset();  // the managers end, then the scratch folder goes
  return 0;
}
