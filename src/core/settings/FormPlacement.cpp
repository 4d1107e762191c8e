/*
 * Turns a WindowPlacement into text values of a Registry key and back. Save writes every value in
 * one writeStrings call. Load reads each value through ReadText, which treats missing or mistyped
 * values as absent, and parses it with ParseInt or ParseFour, so damaged data falls back to the
 * WindowPlacement defaults instead of failing.
 */
#include "core/settings/FormPlacement.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/base/Exception.h"
#include "core/base/Text.h"
#include "core/platform/Registry.h"
#include "core/settings/SettingsStore.h"

namespace sifterly {

namespace {

// For a 1920 by 1080 screen this gives "(1920x1080)", which is appended to the position names.
std::string screenSuffix(int w, int h) {
  return "(" + toDecimal(w) + "x" + toDecimal(h) + ")";
}

}  // namespace

std::string FormPlacement::KeyOf(const std::string& formName) {
  return std::string(SettingsStore::kKey) + "\\" + formName;
}

std::string FormPlacement::FormatFour(const std::array<int, 4>& v) {
  return toDecimal(v[0]) + "," + toDecimal(v[1]) + "," + toDecimal(v[2]) + "," + toDecimal(v[3]);
}

std::optional<int> FormPlacement::ParseInt(const std::string& text) {
  std::string t = trimBlanks(text);
  if (t.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(t.c_str(), &end, 10);
  // Trailing text, overflow or a value beyond int's range rejects the input: " 12 " passes after
  // trimming, "12px" does not.
  if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<std::array<int, 4>> FormPlacement::ParseFour(const std::string& text) {
  std::array<int, 4> v{};
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    // The first three fields end at a comma and the last at the end of the text, so "1,2,3,4,5"
    // fails because its last field "4,5" is not a number.
    std::size_t comma = i < 3 ? text.find(',', start) : text.size();
    if (comma == std::string::npos) return std::nullopt;
    auto n = ParseInt(text.substr(start, comma - start));
    if (!n) return std::nullopt;
    v[i] = *n;
    start = comma + 1;
  }
  return v;
}

std::optional<std::string> FormPlacement::ReadText(Registry& reg, const std::string& name) {
  if (!reg.valueExists(name)) return std::nullopt;
  try {
    return reg.readString(name);
  } catch (const Exception&) {
    return std::nullopt;
  }
}

void FormPlacement::Save(const std::string& key, const WindowPlacement& p, int screenWidth,
                         int screenHeight) {
  Registry reg(RegistryRoot::CurrentUser);
  if (!reg.openKey(key, true)) throw Exception("Failed to set data for 'Flags'");
  const std::string sized = screenSuffix(screenWidth, screenHeight);
  std::vector<std::pair<std::string, std::string>> values = {
      {"Flags", toDecimal(p.Flags)},
      {"ShowCmd", toDecimal(p.ShowCmd)},
      {"PixelsPerInch", toDecimal(p.PixelsPerInch)},
      {"MinMaxPos", FormatFour(p.MinMaxPos)},
      {"MinMaxPos" + sized, FormatFour(p.MinMaxPos)},
  };
  if (p.NormPos) {
    values.emplace_back("NormPos", FormatFour(*p.NormPos));
    values.emplace_back("NormPos" + sized, FormatFour(*p.NormPos));
  }
  values.emplace_back("Visible", p.Visible ? "1" : "0");
  reg.writeStrings(values);
}

std::optional<WindowPlacement> FormPlacement::Load(const std::string& key, int screenWidth,
                                                   int screenHeight) {
  Registry reg(RegistryRoot::CurrentUser);
  if (!reg.openKey(key, false)) return std::nullopt;
  auto text = [&reg](const std::string& name) { return ReadText(reg, name); };
  auto number = [&](const char* name, int& out) {
    if (auto t = text(name))
      if (auto n = ParseInt(*t)) out = *n;
  };
  const std::string sized = screenSuffix(screenWidth, screenHeight);
  // A screen-sized value wins even when it does not parse; the plain value is used only when the
  // sized one is missing.
  auto four = [&](const std::string& name) -> std::optional<std::array<int, 4>> {
    if (auto t = text(name + sized)) return ParseFour(*t);
    if (auto t = text(name)) return ParseFour(*t);
    return std::nullopt;
  };
  WindowPlacement p;
  number("Flags", p.Flags);
  number("ShowCmd", p.ShowCmd);
  number("PixelsPerInch", p.PixelsPerInch);
  // An unparsable MinMaxPos keeps {-1,-1,-1,-1}, while NormPos takes whatever four() returns,
  // including nullopt.
  if (auto v = four("MinMaxPos")) p.MinMaxPos = *v;
  p.NormPos = four("NormPos");
  // Visible defaults to shown, and any stored non-zero number means visible.
  int visible = 1;
  number("Visible", visible);
  p.Visible = visible != 0;
  return p;
}

}  // namespace sifterly
