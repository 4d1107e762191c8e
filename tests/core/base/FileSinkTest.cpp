/*
 * Tests FileSink, which writes bytes to a path it creates or truncates and reports failures as
 * Exception messages, plus one table test of EncodeBase64. Files live in a TempDir and are read
 * back with readFile after the sink has been destroyed or closed. The tests cover the size count
 * before the data reaches disk, the messages for a missing folder and for a full device, and that
 * a symbolic or hard link already at the target name never has its target's content changed.
 */
#include "core/base/FileSink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "core/base/Base64.h"
#include "core/base/Exception.h"
#include "support/TempDir.h"

using namespace sifterly;
using sifterly::test::readFile;
using sifterly::test::TempDir;

TEST(FileSink, TruncatesCountsEveryByteAndWritesSmallAndLargePieces) {
  TempDir dir;
  // The old content is longer than anything written first, so a sink that did not truncate would
  // leave its tail behind in the file.
  std::string path = dir.write("out.htm", "old content that is longer");
  // A 1 MiB piece, far larger than the tiny writes around it, so both small and large writes go
  // through the same sink.
  std::string big(1 << 20, 'b');
  {
    FileSink f(path);
    f.write("ab", 2);
    EXPECT_EQ(f.size(), 2);  // counted while still buffered
    f.write(big.data(), big.size());
    // A zero-length write must change neither the size nor the file.
    f.write("", 0);
    f.write("z", 1);
    EXPECT_EQ(f.size(), static_cast<std::int64_t>(big.size() + 3));
  }  // closed by the destructor
  EXPECT_EQ(readFile(path), "ab" + big + "z");
}

TEST(FileSink, ReportsTheProgramsMessages) {
  TempDir dir;
  try {
    FileSink f(dir.file("missing/folder/out.htm"));
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "Cannot create file " + dir.file("missing/folder/out.htm"));
  }
  // On /dev/full the open succeeds and the first one-byte write does not fail, so the error shows
  // up only when close pushes the data out.
  FileSink full("/dev/full");
  full.write("x", 1);
  try {
    full.close();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "Unable to write to /dev/full");
  }
  try {
    // Once close has failed, any later write fails with the same message.
    full.write("x", 1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "Unable to write to /dev/full");
  }
}

TEST(EncodeBase64, PadsToFourCharacters) {
  const std::pair<const char*, const char*> table[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"u:p", "dTpw"},
      {"\xff\xfe", "//4="},
      {"Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
  };
  // The table covers padding with one and two "=" signs, empty input, a separator character and
  // bytes above 0x7f.
  for (const auto& [in, out] : table)
    EXPECT_EQ(EncodeBase64(in), out) << in;
}

TEST(FileSink, NeverWritesThroughALinkAtItsName) {
  TempDir dir;
  const std::string victim = dir.write("victim", "keep");
  const std::string name = dir.file("out.htm");
  ASSERT_EQ(::symlink(victim.c_str(), name.c_str()), 0);
  // In the default mode the sink refuses to open a name that is a symbolic link.
  EXPECT_THROW(FileSink truncating(name), Exception);
  {
    // Replace mode puts a new file at the name instead of writing through the link, so the link's
    // target keeps its content.
    FileSink replacing(name, FileSink::Existing::Replace);
    replacing.write("new", 3);
  }
  EXPECT_EQ(readFile(victim), "keep");
  EXPECT_EQ(readFile(name), "new");
  // A hard link is left with its content too.
  ASSERT_EQ(::unlink(name.c_str()), 0);
  // A hard link shares the victim's data, so Replace must leave the victim at "keep" while the
  // name becomes a new, empty file.
  ASSERT_EQ(::link(victim.c_str(), name.c_str()), 0);
  { FileSink replacing(name, FileSink::Existing::Replace); }
  EXPECT_EQ(readFile(victim), "keep");
  EXPECT_EQ(readFile(name), "");
}
