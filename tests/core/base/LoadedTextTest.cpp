/*
 * Tests LoadedText, which holds a file's bytes followed by a zero byte, either mapped into memory
 * or read when the file cannot be mapped, as with a FIFO. fromFile returns an empty result and
 * sets errno when the file cannot be loaded. A mapped file that is truncated afterwards must read
 * as zero bytes past its new end, and moving a LoadedText must leave the source empty.
 */
#include "core/base/LoadedText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/TempDir.h"

using namespace sifterly;

namespace {

TEST(LoadedText, HoldsAFilesBytesFollowedByAZeroByte) {
  test::TempDir dir;
  // Sizes around a page, so that the zero byte after the bytes is sometimes
  // the first byte of the page after them.
  for (std::size_t size : {std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{4097},
                           std::size_t{100000}}) {
    std::string bytes(size, 'x');
    // A zero as the first byte and a CR as the last: the view must hold every byte, and a zero
    // byte is not taken as the end.
    bytes[0] = '\0';
    bytes[size - 1] = '\r';
    const std::string path = dir.write("doc" + std::to_string(size), bytes);
    const auto text = LoadedText::fromFile(path);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->isMapped());
    EXPECT_EQ(text->view(), bytes);
    // Reading one past the size checks the added zero byte, which sits on the next page when the
    // size is 4096.
    EXPECT_EQ(text->view().data()[size], '\0');
  }
  const auto empty = LoadedText::fromFile(dir.write("empty", ""));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->view(), "");
  // Even an empty file gives a readable zero byte.
  EXPECT_EQ(empty->view().data()[0], '\0');
}

TEST(LoadedText, ReadsWhatCannotBeMapped) {
  test::TempDir dir;
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The forked child opens the FIFO for writing and sends ten bytes, while the parent's read waits
  // for it. _exit skips the exit handlers and stdio flushing copied from the parent.
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    const bool ok = fd >= 0 && ::write(fd, "<a href=x>", 10) == 10;
    ::_exit(ok ? 0 : 1);
  }
  const auto text = LoadedText::fromFile(fifo);
  int status = 0;
  ::waitpid(writer, &status, 0);
  ASSERT_TRUE(text);
  EXPECT_FALSE(text->isMapped());
  EXPECT_EQ(text->view(), "<a href=x>");
}

TEST(LoadedText, ReportsWhatCannotBeRead) {
  test::TempDir dir;
  EXPECT_FALSE(LoadedText::fromFile(dir.file("missing")));
  // errno after a failure tells a missing file from a directory.
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(LoadedText::fromFile(dir.path()));
  EXPECT_EQ(errno, EISDIR);
}

TEST(LoadedText, AFileThatShrinksWhileMappedEndsWhereItNowEnds) {
  test::TempDir dir;
  const std::string path = dir.write("doc", std::string(5 * 4096, 'x'));
  auto text = LoadedText::fromFile(path);
  ASSERT_TRUE(text);
  // Five pages are cut to 4096 + 10 bytes, so offset 4105 is the last 'x' kept, and both 4106 and
  // 3 * 4096 + 5 fall in lost bytes.
  ASSERT_EQ(::truncate(path.c_str(), 4096 + 10), 0);
  // Reading the lost pages gives zero bytes instead of SIGBUS.
  const std::string_view v = text->view();
  EXPECT_EQ(v[4096 + 9], 'x');
  EXPECT_EQ(v[4096 + 10], '\0');
  EXPECT_EQ(v[3 * 4096 + 5], '\0');
  // Moved, the bytes stay mapped once.
  LoadedText moved = std::move(*text);
  EXPECT_EQ(moved.view()[0], 'x');
  EXPECT_EQ(text->view(), "");
}

}  // namespace
