#pragma once

#include <string>
#include <string_view>

namespace sifterly::managers {

// What the managers make of a job's URL.

// True for a URL the managers can fetch: "http://" (any letter case) and a
// host after it.
bool fetchableUrl(std::string_view url);

// The name a download gets when the job names no file: the last segment of
// the URL's path, without query and fragment, percent-decoded, with "/" made
// "_"; "index.html" when that leaves nothing usable.
std::string fileNameOfUrl(std::string_view url);

// The n-th name to try for a download, which never replaces a file: name
// itself for 0, then "stem(1).ext", "stem(2).ext" and so on.
std::string numberedFileName(const std::string& name, int n);

// Where a download goes.
struct JobTarget {
  std::string folder;
  std::string name;
};
// The target of a job that names file: absolute, or relative to
// defaultFolder; a name that ends in "/" is a folder for the URL's file
// name, and no name at all means defaultFolder and the URL's file name.
JobTarget jobTarget(const std::string& file, const std::string& defaultFolder,
                    std::string_view url);

// A folder without trailing "/" (the root stays "/").
std::string withoutSeparator(std::string folder);
// folder + "/" + name, with one "/" after the root.
std::string joinPath(const std::string& folder, const std::string& name);

}  // namespace sifterly::managers
