// sifterly-cli page: the HTML page of links of a link-list file.
#include <cstdio>
#include <string>

#include "Commands.h"
#include "core/base/Exception.h"
#include "core/list/HtmlPage.h"
#include "core/list/LinkListFile.h"

namespace sifterly::cli {

namespace {

const char kUsage[] =
    "usage: sifterly-cli page LIST.sfy OUT.htm\n"
    "\n"
    "Loads the link-list file LIST.sfy as the program does (each line percent-\n"
    "decoded, repeated URLs once, rows sorted by Host) and writes the HTML page\n"
    "of its links to OUT.htm, replacing that file completely or not at all.\n";

}  // namespace

// "--help" anywhere among the arguments wins, even when the argument count is wrong.
int pageCommand(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  if (argc != 2) {
    std::fprintf(stderr, "sifterly-cli page: LIST.sfy and OUT.htm are needed\n\n%s", kUsage);
    return 2;
  }
  try {
    LinkList list;
    LinkListFile listFile(list);
    listFile.LoadLinkList(argv[0]);
    // The zero byte is only reported here; the page is still written from what was loaded.
    noteZeroByte("page", argv[0], listFile.ZeroByteAt());
    WriteHtmlPage(list, argv[1]);
  } catch (const Exception& e) {
    std::fprintf(stderr, "sifterly-cli page: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace sifterly::cli
