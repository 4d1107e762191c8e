#include "core/platform/FileTypeRegistration.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "core/base/AtomicFile.h"
#include "core/base/Exception.h"
#include "core/base/Files.h"

extern char** environ;

namespace sifterly {

namespace {

// Runs a cache tool found in $PATH and waits for it, its output discarded. A
// missing tool or one that fails changes nothing: the files are written, and
// the desktop picks them up at its next full refresh.
void runTool(const char* tool, const std::string& folder) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = {const_cast<char*>(tool), const_cast<char*>(folder.c_str()), nullptr};
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, tool, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

void writeFile(const std::string& path, const std::string& text) {
  if (!forceDirectories(extractFilePath(path)) || !AtomicFile::writeWhole(path, text))
    throw Exception("Failed to set data for '" + path + "'");
}

}  // namespace

std::string FileTypeRegistration::mimePackagePath(const std::string& dataHome) {
  return dataHome + "/mime/packages/sifterly.xml";
}

std::string FileTypeRegistration::desktopEntryPath(const std::string& dataHome) {
  return dataHome + "/applications/sifterly.desktop";
}

std::string FileTypeRegistration::iconPath(const std::string& dataHome) {
  return dataHome + "/icons/hicolor/scalable/apps/sifterly.svg";
}

std::string FileTypeRegistration::iconText() {
  // A page of links falling through a sieve, on a blue tile. The window
  // draws the same shapes (gui/widgets/ProgramIcon.cpp).
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
         "viewBox=\"0 0 64 64\">\n"
         "  <rect x=\"4\" y=\"4\" width=\"56\" height=\"56\" rx=\"10\" fill=\"#2d6cb0\"/>\n"
         "  <rect x=\"12\" y=\"10\" width=\"30\" height=\"38\" fill=\"#ffffff\"/>\n"
         "  <path d=\"M17 18H37M17 26H37M17 34H31\" stroke=\"#2d6cb0\" stroke-width=\"3\"/>\n"
         "  <path d=\"M32 36H58L49 47V57H43V47Z\" fill=\"#f2a23a\" stroke=\"#7a4a10\" "
         "stroke-width=\"2\" stroke-linejoin=\"round\"/>\n"
         "</svg>\n";
}

std::string FileTypeRegistration::mimePackageText() {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"") +
         kMimeType +
         "\">\n"
         "    <comment>Sifterly file</comment>\n"
         "    <sub-class-of type=\"text/plain\"/>\n"
         "    <glob pattern=\"*.sfy\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string FileTypeRegistration::quoteExecArgument(std::string_view programPath) {
  // Inside the quotes of an argument, '"', '`', '$' and '\' take a backslash;
  // the key's value is then a desktop entry string, in which a backslash is
  // written "\\" and line breaks and tabs as escapes. '%' starts a field code
  // anywhere in Exec and is written "%%".
  std::string quoted = "\"";
  for (char c : programPath) {
    switch (c) {
      case '"':
      case '`':
      case '$':
        quoted += "\\\\";
        quoted += c;
        break;
      case '\\':
        quoted += "\\\\\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '%':
        quoted += "%%";
        break;
      default:
        quoted += c;
    }
  }
  return quoted + "\"";
}

std::string FileTypeRegistration::desktopEntryText(std::string_view programPath) {
  return std::string(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Sifterly\n"
             "Comment=Collect the links of HTML pages\n"
             "Exec=") +
         quoteExecArgument(programPath) +
         " %f\n"
         "MimeType=" +
         kMimeType +
         ";\n"
         "Icon=sifterly\n"
         "Terminal=false\n"
         "Categories=Network;Utility;\n";
}

bool FileTypeRegistration::Register(const std::string& dataHome, const std::string& programPath) {
  const std::string mime = mimePackagePath(dataHome);
  const std::string desktop = desktopEntryPath(dataHome);
  const std::string icon = iconPath(dataHome);
  // The icon is only a picture: a folder that cannot take it changes nothing
  // of the registration, whose own failures are the ones reported.
  if (!fileExists(icon) && forceDirectories(extractFilePath(icon)))
    AtomicFile::writeWhole(icon, iconText());
  if (fileExists(mime) && fileExists(desktop)) return false;
  writeFile(mime, mimePackageText());
  writeFile(desktop, desktopEntryText(programPath));
  runTool("update-mime-database", dataHome + "/mime");
  runTool("update-desktop-database", dataHome + "/applications");
  return true;
}

}  // namespace sifterly
