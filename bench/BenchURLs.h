#pragma once

// The URLs the list benchmarks work on.
#include <random>
#include <string>
#include <vector>

namespace sifterly::bench {

// Distinct URLs shaped like those of real pages: a few thousand hosts, nested
// folders, file names with extensions, some with queries, in random order.
inline std::vector<std::string> makeURLs(std::size_t n, std::uint64_t seed = 42) {
  static const char* const exts[] = {"htm", "html", "zip", "gif", "jpg", "png", "pdf", "php"};
  std::mt19937_64 rng(seed);
  std::vector<std::string> urls;
  urls.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::string u = "http://www.host" + std::to_string(rng() % 3000) + ".example.com/";
    for (unsigned d = 0, depth = rng() % 4; d < depth; ++d)
      u += "dir" + std::to_string(rng() % 50) + "/";
    u += "file" + std::to_string(i) + "." + exts[rng() % 8];
    if (rng() % 5 == 0) u += "?id=" + std::to_string(rng() % 100000);
    urls.push_back(std::move(u));
  }
  return urls;
}

}  // namespace sifterly::bench
