/*
 * Tests registering the .sfy file type with the desktop. Register writes a shared-mime-info
 * package, a desktop entry and an icon under a given data folder, and the tests read them back
 * through the path helpers. Register returns true when it wrote the package and the entry, and
 * false when both were already there. Even when it returns false, a missing icon is put back.
 * Where update-mime-database or desktop-file-validate is installed, their results are checked too.
 * quoteExecArgument is tested on its own, and a failed write must surface as the program's
 * exception message.
 */
#include "core/platform/FileTypeRegistration.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/base/Files.h"
#include "support/TempDir.h"
#include "support/ThrownMessage.h"

using namespace sifterly;
using sifterly::test::readFile;
using sifterly::test::TempDir;

namespace {

TEST(FileTypeRegistration, WritesTheMimePackageAndTheDesktopEntryOnce) {
  TempDir dir;
  const std::string data = dir.file("data");
  // The first call on a folder that does not exist yet writes both files, so it returns true.
  EXPECT_TRUE(FileTypeRegistration::Register(data, "/opt/sifterly/bin/sifterly"));
  const std::string mime = readFile(FileTypeRegistration::mimePackagePath(data));
  EXPECT_NE(mime.find("<glob pattern=\"*.sfy\"/>"), std::string::npos);
  EXPECT_NE(mime.find("<sub-class-of type=\"text/plain\"/>"), std::string::npos);
  EXPECT_NE(mime.find("<comment>Sifterly file</comment>"), std::string::npos);
  const std::string desktop = readFile(FileTypeRegistration::desktopEntryPath(data));
  // The quoted program path is followed by %f, so the desktop hands the program one file name.
  EXPECT_NE(desktop.find("\nExec=\"/opt/sifterly/bin/sifterly\" %f\n"), std::string::npos);
  EXPECT_NE(desktop.find("\nMimeType=application/x-sifterly;\n"), std::string::npos);
  // command -v exits 0 only when the tool is on the PATH; without the tool the check is skipped
  // rather than failed.
  if (std::system("command -v update-mime-database >/dev/null 2>&1") == 0) {
    EXPECT_TRUE(fileExists(data + "/mime/mime.cache"));
  }
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
    const std::string cmd =
        "desktop-file-validate '" + FileTypeRegistration::desktopEntryPath(data) + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }

  // Never updated, even for a program that moved.
  EXPECT_FALSE(FileTypeRegistration::Register(data, "/elsewhere/sifterly"));
  EXPECT_EQ(readFile(FileTypeRegistration::desktopEntryPath(data)), desktop);
  // Written again when one of the two is missing.
  std::remove(FileTypeRegistration::mimePackagePath(data).c_str());
  // Returns true, and the rewritten entry names the new program path.
  EXPECT_TRUE(FileTypeRegistration::Register(data, "/elsewhere/sifterly"));
  EXPECT_NE(readFile(FileTypeRegistration::desktopEntryPath(data)).find("/elsewhere/"),
            std::string::npos);
}

TEST(FileTypeRegistration, TheIconIsInstalledInTheThemeAndNamedByTheDesktopEntry) {
  TempDir dir;
  const std::string data = dir.file("data");
  ASSERT_TRUE(FileTypeRegistration::Register(data, "/opt/sifterly/bin/sifterly"));
  const std::string icon = FileTypeRegistration::iconPath(data);
  // The icon sits in the hicolor theme's scalable/apps folder, which lets the entry name it as
  // plain "sifterly" instead of a path.
  EXPECT_EQ(icon, data + "/icons/hicolor/scalable/apps/sifterly.svg");
  EXPECT_EQ(readFile(icon), FileTypeRegistration::iconText());
  EXPECT_NE(readFile(FileTypeRegistration::desktopEntryPath(data)).find("\nIcon=sifterly\n"),
            std::string::npos);
  // A well-formed picture of the SVG kind.
  const std::string check =
      "python3 -c \"import sys, xml.etree.ElementTree as E; "
      "sys.exit(E.parse(sys.argv[1]).getroot().tag != '{http://www.w3.org/2000/svg}svg')\" '" +
      icon + "'";
  // python3 exits 0 only when the root element is svg in the SVG namespace; a parse error also
  // gives a non-zero exit.
  EXPECT_EQ(std::system(check.c_str()), 0);
  // A registration made before there was an icon gets it at the next start.
  std::remove(icon.c_str());
  // Returns false because the package and the entry still exist, yet the icon is written again.
  EXPECT_FALSE(FileTypeRegistration::Register(data, "/opt/sifterly/bin/sifterly"));
  EXPECT_EQ(readFile(icon), FileTypeRegistration::iconText());
}

TEST(FileTypeRegistration, TheProgramPathIsQuotedAsDesktopEntriesRequire) {
  const struct {
    const char* path;
    const char* exec;
  } cases[] = {
      {"/usr/bin/sifterly", R"("/usr/bin/sifterly")"},
      {"/my apps/sifterly", R"("/my apps/sifterly")"},
      {"/a\"b/$x`y", R"("/a\\"b/\\$x\\`y")"},
      {"/back\\slash", R"("/back\\\\slash")"},
      {"/100%/s", R"("/100%%/s")"},
  };
  // Inside the double quotes, each of ", $ and ` gets two backslashes before it, a backslash
  // becomes four, and % is doubled; for example /100%/s becomes "/100%%/s".
  for (const auto& c : cases)
    EXPECT_EQ(FileTypeRegistration::quoteExecArgument(c.path), c.exec) << c.path;
}

TEST(FileTypeRegistration, AFileThatCannotBeWrittenFailsWithTheProgramsMessage) {
  TempDir dir;
  // A plain file sits at the data path, so no folders can be made below it.
  dir.write("data", "a file where the folder should be");
  const std::string data = dir.file("data");
  // Register throws rather than returning false, and the message names the mime package path.
  EXPECT_EQ(test::thrownMessage([&] { FileTypeRegistration::Register(data, "/x"); }),
            "Failed to set data for '" + FileTypeRegistration::mimePackagePath(data) + "'");
}

}  // namespace
