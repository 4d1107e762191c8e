#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sifterly {

// A toolbar's layout as the settings keep it, in the sub-key named after the
// window's class followed by the toolbar's name ("TSifterlyFormSpeedBar"),
// every value as text: "Position" (1 top, 2 bottom, 3 left, 4 right),
// "Width" (the bar's thickness), "Version", "PixelsPerInch", "BtnWidth",
// "BtnHeight", "Count" and "Button1" to "Button" + Count, one per visible
// button in the bar's order, each "%s,%d,%d": name, left and top.
struct SpeedBarLayout {
  struct Button {
    std::string Name;
    int Left = 0;
    int Top = 0;
  };
  int Position = 1;
  int Width = 0;
  int Version = 0;
  int PixelsPerInch = 96;
  int BtnWidth = 24;
  int BtnHeight = 23;
  std::vector<Button> Buttons;
  // The buttons offered only while what they stand for is there (the send
  // buttons) that the user has hidden, as "Hidden" (names separated by ","):
  // such a button not listed above otherwise comes back once offered, since
  // it was left out only because it was not offered when the layout was kept.
  std::vector<std::string> Hidden;

  // Writes every value in one rewrite of the store, and removes the
  // "ButtonN" values that a longer layout left behind. Throws Exception
  // "Failed to set data for '%s'".
  static void Save(const std::string& key, const SpeedBarLayout& layout);
  // The stored layout; nullopt when the key or its "Count" does not exist.
  // Entries that do not parse are skipped.
  static std::optional<SpeedBarLayout> Load(const std::string& key);

  // The names of the buttons, ordered by their stored position (left, then
  // top), for a bar that lays its buttons out in a row.
  std::vector<std::string> NamesInOrder() const;
};

}  // namespace sifterly
