// The window placement and toolbar layout as the settings keep them.
#include <gtest/gtest.h>

#include "core/platform/Registry.h"
#include "core/settings/FormPlacement.h"
#include "core/settings/SpeedBarLayout.h"
#include "support/TempDir.h"

using namespace sifterly;
using sifterly::test::ScopedEnv;
using sifterly::test::TempDir;

namespace {

// Points the registry at a fresh folder for each test.
struct StoreEnv {
  TempDir dir;
  ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
};

// Opens the key without creating it, so a missing key fails the EXPECT instead of passing as an
// empty value, and reads through a Registry separate from the writer.
std::string stored(const std::string& key, const std::string& name) {
  Registry reg(RegistryRoot::CurrentUser);
  EXPECT_TRUE(reg.openKey(key, false));
  return reg.readString(name);
}

TEST(FormPlacementStore, WritesEveryValueAsTextWithThePositionsTwice) {
  StoreEnv env;
  WindowPlacement p;
  p.PixelsPerInch = 96;
  p.NormPos = {{10, 20, 727, 395}};
  // KeyOf places a form name under the program's fixed settings path.
  const std::string key = FormPlacement::KeyOf("TSifterlyForm");
  EXPECT_EQ(key, "Software\\Tessaly\\Sifterly\\TSifterlyForm");
  // Save takes the screen size, here 1280x800, and writes MinMaxPos and NormPos both under their
  // plain names and with "(1280x800)" appended, so each screen size keeps its own position.
  FormPlacement::Save(key, p, 1280, 800);
  EXPECT_EQ(stored(key, "Flags"), "0");
  EXPECT_EQ(stored(key, "ShowCmd"), "1");
  EXPECT_EQ(stored(key, "PixelsPerInch"), "96");
  // Every value is stored as text, numbers too, and a MinMaxPos that was never set is written as
  // four -1.
  EXPECT_EQ(stored(key, "MinMaxPos"), "-1,-1,-1,-1");
  EXPECT_EQ(stored(key, "MinMaxPos(1280x800)"), "-1,-1,-1,-1");
  EXPECT_EQ(stored(key, "NormPos"), "10,20,727,395");
  EXPECT_EQ(stored(key, "NormPos(1280x800)"), "10,20,727,395");
  EXPECT_EQ(stored(key, "Visible"), "1");

  // Load returns an optional placement, and NormPos inside it is optional as well.
  auto back = FormPlacement::Load(key, 1280, 800);
  ASSERT_TRUE(back && back->NormPos);
  EXPECT_EQ(*back->NormPos, (std::array<int, 4>{10, 20, 727, 395}));
}

TEST(FormPlacementStore, ReadingPrefersTheCurrentScreenSizeAndFallsBackToThePlainName) {
  StoreEnv env;
  const std::string key = FormPlacement::KeyOf("TSifterlyForm");
  Registry reg(RegistryRoot::CurrentUser);
  ASSERT_TRUE(reg.openKey(key, true));
  reg.writeString("NormPos", "1,2,3,4");
  reg.writeString("NormPos(1024x768)", "5,6,7,8");
  reg.writeString("PixelsPerInch", "not a number");
  // At 1024x768 the name with the matching suffix wins; at 800x600 no such value exists and the
  // plain name is read.
  EXPECT_EQ(*FormPlacement::Load(key, 1024, 768)->NormPos, (std::array<int, 4>{5, 6, 7, 8}));
  EXPECT_EQ(*FormPlacement::Load(key, 800, 600)->NormPos, (std::array<int, 4>{1, 2, 3, 4}));
  EXPECT_EQ(FormPlacement::Load(key, 800, 600)->PixelsPerInch, 96);  // unreadable: default
  reg.writeString("NormPos", "1,2,3");
  // Three numbers where four are needed leave NormPos empty rather than partly filled.
  EXPECT_FALSE(FormPlacement::Load(key, 800, 600)->NormPos);
  // A key that does not exist yields no placement at all.
  EXPECT_FALSE(FormPlacement::Load("Software\\Tessaly\\Sifterly\\Other", 800, 600));
}

TEST(SpeedBarLayoutStore, KeepsTheShownButtonsInOrderAndDropsLeftovers) {
  StoreEnv env;
  const std::string key = FormPlacement::KeyOf("TSifterlyFormSpeedBar");
  SpeedBarLayout l;
  l.Width = 31;
  l.Buttons = {{"bImport", 4, 4}, {"bSave", 28, 4}, {"bExit", 52, 4}};
  // Save writes fixed Position, Version and button sizes next to the given Width, numbers the
  // buttons from Button1, and stores each as name,x,y.
  SpeedBarLayout::Save(key, l);
  EXPECT_EQ(stored(key, "Position"), "1");
  EXPECT_EQ(stored(key, "Width"), "31");
  EXPECT_EQ(stored(key, "Version"), "0");
  EXPECT_EQ(stored(key, "BtnWidth"), "24");
  EXPECT_EQ(stored(key, "BtnHeight"), "23");
  EXPECT_EQ(stored(key, "Count"), "3");
  EXPECT_EQ(stored(key, "Button2"), "bSave,28,4");

  l.Buttons = {{"bExit", 4, 4}};
  // Saving fewer buttons removes the Button2 and Button3 values left from the longer list.
  SpeedBarLayout::Save(key, l);
  Registry reg(RegistryRoot::CurrentUser);
  ASSERT_TRUE(reg.openKey(key, false));
  EXPECT_FALSE(reg.valueExists("Button2"));
  EXPECT_FALSE(reg.valueExists("Button3"));

  reg.writeString("Count", "3");
  reg.writeString("Button2", "bSave,2,x");  // does not parse: skipped
  reg.writeString("Button3", "b,Odd,1,4");  // a name with a comma
  // The unparsable Button2 is skipped; b,Odd at x 1 comes before bExit at x 4, so NamesInOrder
  // does not follow the Button numbers.
  auto back = SpeedBarLayout::Load(key);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->NamesInOrder(), (std::vector<std::string>{"b,Odd", "bExit"}));
  // Hidden was never saved, so it loads empty.
  EXPECT_TRUE(back->Hidden.empty());

  l.Hidden = {"bSendToHarvex", "bSendToDuplon"};
  SpeedBarLayout::Save(key, l);
  // Hidden buttons are kept as one comma-joined value.
  EXPECT_EQ(stored(key, "Hidden"), "bSendToHarvex,bSendToDuplon");
  EXPECT_EQ(SpeedBarLayout::Load(key)->Hidden, l.Hidden);
}

}  // namespace
