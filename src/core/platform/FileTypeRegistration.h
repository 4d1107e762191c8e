#pragma once

#include <string>
#include <string_view>

namespace sifterly {

// Registers the link-list file type ".sfy" with the desktop, so that opening
// such a file from a file manager starts the program with it: a
// shared-mime-info package (glob "*.sfy", a kind of text/plain, comment
// "Sifterly file") and a desktop entry that opens the type with the program,
// both under the user's data folder ($XDG_DATA_HOME, else ~/.local/share).
//
// Like the registration it stands for, it is written only when one of the two
// files is missing and never updated, even when the program file has moved.
class FileTypeRegistration {
 public:
  static constexpr const char* kMimeType = "application/x-sifterly";

  // Files under dataHome.
  static std::string mimePackagePath(const std::string& dataHome);
  static std::string desktopEntryPath(const std::string& dataHome);

  // The program's icon, a scalable picture in the hicolor theme, named
  // "sifterly" (the desktop entry's Icon).
  static std::string iconPath(const std::string& dataHome);
  static std::string iconText();

  static std::string mimePackageText();
  // The desktop entry that starts programPath with the file it is given.
  static std::string desktopEntryText(std::string_view programPath);
  // programPath as one argument of a desktop entry's Exec key: quoted, with
  // the quoting escapes and then the string escapes of desktop entries.
  static std::string quoteExecArgument(std::string_view programPath);

  // Writes both files when either is missing, then refreshes the desktop's
  // caches with update-mime-database and update-desktop-database where they
  // are installed; the icon is written whenever it is missing. Returns true
  // when it wrote the two files. Throws Exception
  // "Failed to set data for '%s'" with the path of the file that could not be
  // written; nothing is retried, the next start tries again.
  static bool Register(const std::string& dataHome, const std::string& programPath);
};

}  // namespace sifterly
