// Taking the rows of sent URLs out of the list, and keeping the favourite.
#include <gtest/gtest.h>

#include "core/handoff/Favorite.h"
#include "core/handoff/SentRows.h"
#include "core/list/LinkList.h"
#include "core/platform/Registry.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsStore.h"
#include "support/TempDir.h"
#include "support/ThrownMessage.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

std::vector<std::string> tagsOf(const LinkList& list) {
  std::vector<std::string> tags;
  for (std::size_t i = 0; i < list.Count(); ++i)
    tags.push_back(list.Row(i).Tag());
  return tags;
}

TEST(SentRows, TheFirstRowOfEachURLGoesInDisplayOrder) {
  LinkList list;
  // "http://h" is listed as "http://h/", which the duplicate check does not
  // see: the same URL can stand in several rows.
  list.AddLink("http://h", "one");
  list.AddLink("http://h", "two");
  list.AddLink("http://h", "three");
  list.AddLink("http://a/x.zip", "x");
  list.AddLink("http://b/y.zip", "y");
  ASSERT_EQ(list.Count(), 5u);
  ASSERT_EQ(tagsOf(list), (std::vector<std::string>{"x", "y", "one", "two", "three"}));

  // One entry takes the first of its rows; a second entry the next one; a
  // URL without a row and an emptied entry take nothing.
  EXPECT_EQ(RemoveSentRows(list, {"http://h/", "http://b/y.zip", "http://h/", "http://c/", ""}),
            3u);
  EXPECT_EQ(tagsOf(list), (std::vector<std::string>{"x", "three"}));
  EXPECT_FALSE(list.InBatch());
  EXPECT_EQ(RemoveSentRows(list, {}), 0u);
  EXPECT_EQ(list.Count(), 2u);
}

TEST(Favorite, IsStoredUnderTheSettingsKey) {
  TempDir dir;
  ScopedEnv config("XDG_CONFIG_HOME", dir.path());
  settings() = Settings();
  int32_t value = 7;
  EXPECT_EQ(ReadStoredFavorite(value), StoredFavorite::NoKey);
  Registry reg(RegistryRoot::CurrentUser);
  ASSERT_TRUE(reg.openKey(SettingsStore::kKey, true));
  EXPECT_EQ(ReadStoredFavorite(value), StoredFavorite::NoValue);
  EXPECT_EQ(value, 7);

  SetFavorite(2);
  EXPECT_EQ(settings().Favorite, 2);
  EXPECT_EQ(ReadStoredFavorite(value), StoredFavorite::Value);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(reg.readInteger("Favorite"), 2);

  reg.writeString("Favorite", "1");
  EXPECT_EQ(thrownMessage([&] { ReadStoredFavorite(value); }), "Invalid data type for 'Favorite'");
}

TEST(Favorite, TheRunKeepsItsChoiceWhenTheStoreCannotBeWritten) {
  TempDir dir;
  // The registry's folder is a file: nothing can be stored.
  dir.write("registry", "x");
  ScopedEnv config("XDG_CONFIG_HOME", dir.path());
  settings() = Settings();
  SetFavorite(1);
  EXPECT_EQ(settings().Favorite, 1);
}

}  // namespace
