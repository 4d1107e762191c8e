// The platform layers at the speed the program meets them: the settings
// written at exit and read at start (seven values each), and one request
// to a conversation server in another process.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/platform/DdeClient.h"
#include "core/platform/DdeServer.h"
#include "core/platform/Registry.h"
#include "core/platform/RegistryStore.h"

using namespace sifterly;

namespace {

const char* const kKey = "Software\\Tessaly\\Sifterly";

// A private folder for the stores and sockets of the benchmarks.
struct Scratch {
  std::string path;
  Scratch() {
    std::string tmpl = "/tmp/sifterly-bench-XXXXXX";
    path = ::mkdtemp(tmpl.data());
    ::setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
  }
  ~Scratch() { std::filesystem::remove_all(path); }
};

void writeSettings(Registry& reg) {
  reg.writeInteger("UseProxy", 0);
  reg.writeInteger("DirFromURL", 0);
  reg.writeString("Proxy", "proxy.example");
  reg.writeString("ProxyPort", "8080");
  reg.writeInteger("IgnoreErrors", 1);
  reg.writeString("Labels", std::string(400, 'L'));
  reg.writeString("HarvexPath", "/home/user/bin/harvex");
}

void BM_RegistryWriteSettings(benchmark::State& state) {
  Scratch scratch;
  for (auto _ : state) {
    Registry reg;
    reg.openKey(kKey, true);
    writeSettings(reg);
  }
}
BENCHMARK(BM_RegistryWriteSettings)->Unit(benchmark::kMillisecond);

void BM_RegistryReadSettings(benchmark::State& state) {
  Scratch scratch;
  {
    Registry reg;
    reg.openKey(kKey, true);
    writeSettings(reg);
  }
  for (auto _ : state) {
    Registry reg;
    reg.openKey(kKey, false);
    for (const char* n : {"UseProxy", "DirFromURL", "IgnoreErrors"})
      benchmark::DoNotOptimize(reg.readInteger(n));
    for (const char* n : {"Proxy", "ProxyPort", "Labels", "HarvexPath"})
      benchmark::DoNotOptimize(reg.readString(n));
  }
}
BENCHMARK(BM_RegistryReadSettings)->Unit(benchmark::kMicrosecond);

// A store whose one key holds N values, read from its text: the time per
// value must stay flat as N grows (the read is linear).
void BM_RegistryStoreReadOneKey(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::string text = "Sifterly registry 1\n\n[HKEY_CURRENT_USER\\Software\\Many]\n";
  for (std::size_t i = 0; i < count; ++i)
    text += "\"Value" + std::to_string(i) + "\"=\"text of value " + std::to_string(i) + "\"\n";
  for (auto _ : state)
    benchmark::DoNotOptimize(RegistryStore::parse(text, "HKEY_CURRENT_USER"));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RegistryStoreReadOneKey)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_DdeConnectRequestDisconnect(benchmark::State& state) {
  Scratch scratch;
  int ready[2];
  if (::pipe(ready) != 0) return;
  pid_t pid = ::fork();
  if (pid == 0) {
    DdeServer server(
        "Harvex", [](const std::string&) { return true; },
        [](const std::string&, const std::string&, uint32_t) { return std::string(); });
    char ok = server.registerService() ? 1 : 0;
    [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
    for (;;)
      server.waitAndProcess(-1);
  }
  char ok = 0;
  [[maybe_unused]] ssize_t n = ::read(ready[0], &ok, 1);
  DdeClient client;
  for (auto _ : state) {
    auto conv = client.connect("Harvex", "WWW_OpenURL");
    benchmark::DoNotOptimize(conv->request("\"http://host/file.zip\"", CF_TEXT, 10000));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}
BENCHMARK(BM_DdeConnectRequestDisconnect)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
