#pragma once

#include <array>
#include <optional>
#include <string>

namespace sifterly {

class Registry;

// A window's placement as the settings keep it, in the sub-key named after
// the window's class below the settings key, every value as text: "Flags",
// "ShowCmd", "PixelsPerInch" and "Visible" as numbers, "MinMaxPos" (minimised
// x, y, maximised x, y) and "NormPos" (left, top, right, bottom of the normal
// window) as "%d,%d,%d,%d". The two positions are written twice, under the
// plain name and under the name followed by the screen size "(%dx%d)";
// reading prefers the latter and falls back to the plain one.
struct WindowPlacement {
  static constexpr int kShowNormal = 1;
  static constexpr int kShowMinimized = 2;
  static constexpr int kShowMaximized = 3;

  int Flags = 0;
  int ShowCmd = kShowNormal;
  int PixelsPerInch = 96;
  std::array<int, 4> MinMaxPos = {-1, -1, -1, -1};
  std::optional<std::array<int, 4>> NormPos;  // left, top, right, bottom
  bool Visible = true;
};

class FormPlacement {
 public:
  // "Software\Tessaly\Sifterly\" + formName.
  static std::string KeyOf(const std::string& formName);

  // Writes every value in one rewrite of the store; throws Exception
  // "Failed to set data for '%s'".
  static void Save(const std::string& key, const WindowPlacement& p, int screenWidth,
                   int screenHeight);
  // The stored placement; nullopt when the key does not exist. Values that
  // are missing or do not parse keep their defaults.
  static std::optional<WindowPlacement> Load(const std::string& key, int screenWidth,
                                             int screenHeight);

  static std::string FormatFour(const std::array<int, 4>& v);
  static std::optional<std::array<int, 4>> ParseFour(const std::string& text);
  static std::optional<int> ParseInt(const std::string& text);
  // A text value of the open key; a missing value, or one of another type,
  // reads as none: damaged furniture values must not keep the window from
  // opening.
  static std::optional<std::string> ReadText(Registry& reg, const std::string& name);
};

}  // namespace sifterly
