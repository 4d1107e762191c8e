/*
 * Tests the store of older file versions and its two users. Keep copies a file's current content
 * into a private folder before it is replaced, and List reports the kept copies newest first with
 * their original path, row count and save time. LinkListFile hands the store the file a save
 * overwrites, RestoreRowsFromFile brings a kept version back into a list as one undo step, and
 * LastSession keeps the previous session file on its first write.
 */
#include "core/list/VersionStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/list/LastSession.h"
#include "core/list/LinkList.h"
#include "core/list/LinkListFile.h"
#include "core/list/ListMirror.h"
#include "core/list/RowsRestore.h"
#include "support/TempDir.h"
#include "support/ThrownMessage.h"

using namespace sifterly;
using sifterly::test::allURLs;
using sifterly::test::readFile;
using sifterly::test::ScopedEnv;
using sifterly::test::TempDir;
using sifterly::test::thrownMessage;

namespace {

TEST(VersionStore, KeepsTheNewestTenOfEachFileAndSkipsRepeats) {
  TempDir dir;
  VersionStore store(dir.file("state/versions"));
  const std::string a = dir.file("a.sfy"), b = dir.file("b.sfy");
  // Keep on a file that does not exist yet still returns true; there is simply nothing to copy.
  EXPECT_TRUE(store.Keep(a));  // nothing to keep yet
  EXPECT_TRUE(store.List().empty());

  // Save i writes i rows, so twelve saves against a limit of ten push out the 1-row and 2-row
  // versions and leave 3 to 12.
  for (int i = 1; i <= 12; ++i) {
    std::string text;
    for (int r = 0; r < i; ++r)
      text += "http://h/" + std::to_string(r) + "\r\n";
    dir.write("a.sfy", text);
    ASSERT_TRUE(store.Keep(a));
    // The same content again (Save pressed twice) pushes nothing out.
    ASSERT_TRUE(store.Keep(a));
  }
  dir.write("b.sfy", "http://b/\n");
  ASSERT_TRUE(store.Keep(b));

  std::vector<KeptVersion> ofA = store.List(a);
  ASSERT_EQ(ofA.size(), 10u);
  for (std::size_t i = 0; i < ofA.size(); ++i) {
    EXPECT_EQ(ofA[i].original, a);
    // Newest first means index 0 holds the 12-row version and index 9 the 3-row one.
    EXPECT_EQ(ofA[i].rows, 12 - i) << "newest first";
    if (i > 0) {
      EXPECT_LT(ofA[i].savedMs, ofA[i - 1].savedMs);
    }
  }
  EXPECT_EQ(readFile(ofA[0].path), readFile(a));
  std::vector<KeptVersion> all = store.List();
  // List without a path covers every original: ten versions of a plus one of b, with b first
  // because it was kept last.
  ASSERT_EQ(all.size(), 11u);
  EXPECT_EQ(all[0].original, b);
  EXPECT_EQ(all[0].rows, 1u);

  // Only the user can enter the store.
  struct stat st {};
  ASSERT_EQ(::stat(store.Folder().c_str(), &st), 0);
  // Only the permission bits are compared; the store folder must be mode 0700.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(VersionStore, ASaveKeepsWhatItReplacesAndARestoreIsOneUndoStep) {
  TempDir dir;
  VersionStore store(dir.file("versions"));
  LinkList list;
  list.EnableUndo();
  LinkListFile file(list);
  file.KeepVersionsIn(&store);
  const std::string path = dir.file("links.sfy");

  list.AddLink("http://old/1", "A");
  file.SetFileName(path);
  ASSERT_TRUE(file.SaveLinkList(true));
  // The first save creates the file, so there is no earlier content to keep.
  EXPECT_TRUE(store.List().empty());  // a new file replaces nothing
  // The list emptied, as a failed Open with "Clear previous" leaves it, and
  // saved over the file.
  list.Clear();
  ASSERT_TRUE(file.SaveLinkList(true));
  EXPECT_EQ(readFile(path), "");

  // The second save overwrote the one-row file, so exactly that content was kept.
  std::vector<KeptVersion> versions = store.List(path);
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(versions[0].rows, 1u);
  list.AddLink("http://new/1", "A");
  // The restore replaces the current rows with the kept file's rows, and undo returns to the rows
  // held just before it.
  RestoreRowsFromFile(list, versions[0].path);
  EXPECT_EQ(allURLs(list), std::vector<std::string>{"http://old/1"});
  ASSERT_TRUE(list.Undo());
  EXPECT_EQ(allURLs(list), std::vector<std::string>{"http://new/1"});

  // A file that cannot be read changes nothing.
  EXPECT_EQ(thrownMessage([&] { RestoreRowsFromFile(list, dir.file("none.sfy")); }),
            "Cannot open file " + dir.file("none.sfy"));
  // The failed restore throws before the list changes, so the single new row is still there.
  EXPECT_EQ(list.Count(), 1u);
}

TEST(LastSession, TheFirstWriteOfARunKeepsTheSessionBefore) {
  TempDir dir;
  ScopedEnv state("XDG_STATE_HOME", dir.file("state"));
  EXPECT_EQ(LastSession::DefaultPath(), dir.file("state/sifterly/last-session.sfy"));
  EXPECT_EQ(VersionStore::DefaultFolder(), dir.file("state/sifterly/versions"));
  VersionStore store(VersionStore::DefaultFolder());
  LinkList list;
  list.AddLink("http://run1/", "A");
  // No session file existed before this write, so the store receives nothing.
  ASSERT_TRUE(LastSession(LastSession::DefaultPath(), &store).Write(list));
  EXPECT_TRUE(store.List().empty());

  // The next run changes the list before restoring the session: the session
  // of the first run stays among the versions, once.
  LastSession second(LastSession::DefaultPath(), &store);
  list.AddLink("http://run2/", "A");
  ASSERT_TRUE(second.Write(list));
  list.AddLink("http://run2/b", "A");
  // Only this object's first write keeps the file it replaces; this write overwrites the run's own
  // earlier write and adds no version.
  ASSERT_TRUE(second.Write(list));
  EXPECT_EQ(readFile(second.Path()), "http://run1/\r\nhttp://run2/\r\nhttp://run2/b\r\n");
  std::vector<KeptVersion> kept = store.List();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(readFile(kept[0].path), "http://run1/\r\n");
  EXPECT_EQ(kept[0].original, second.Path());
}

}  // namespace
