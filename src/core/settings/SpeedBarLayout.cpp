/*
 * Keeps a toolbar layout as text values under a current-user registry key, reads it back, and
 * orders its buttons by their stored position. Save builds the whole list of name/value pairs
 * first, hands it to a single writeStrings call, and then deletes surplus ButtonN values. Load
 * needs a parsable Count; any other value that is missing or fails to parse falls back to a
 * default, and such a button entry is skipped. FormPlacement supplies the text reading and the
 * integer parsing.
 */
#include "core/settings/SpeedBarLayout.h"

#include <algorithm>
#include <utility>

#include "core/base/Exception.h"
#include "core/base/Text.h"
#include "core/platform/Registry.h"
#include "core/settings/FormPlacement.h"

namespace sifterly {

void SpeedBarLayout::Save(const std::string& key, const SpeedBarLayout& layout) {
  Registry reg(RegistryRoot::CurrentUser);
  // The message names 'Position', the first value that would have been written; when the key does
  // not open, nothing is written.
  if (!reg.openKey(key, true)) throw Exception("Failed to set data for 'Position'");
  // This list order is the write order; Count is the number of buttons being written.
  std::vector<std::pair<std::string, std::string>> values = {
      {"Position", toDecimal(layout.Position)},
      {"Width", toDecimal(layout.Width)},
      {"Version", toDecimal(layout.Version)},
      {"PixelsPerInch", toDecimal(layout.PixelsPerInch)},
      {"BtnWidth", toDecimal(layout.BtnWidth)},
      {"BtnHeight", toDecimal(layout.BtnHeight)},
      {"Count", toDecimal(static_cast<long long>(layout.Buttons.size()))},
  };
  // Hidden names are joined with "," and no trailing separator: {"a","b"} gives "a,b", and an
  // empty list gives an empty string.
  std::string hidden;
  for (const std::string& name : layout.Hidden)
    hidden += (hidden.empty() ? "" : ",") + name;
  values.emplace_back("Hidden", hidden);
  // Button numbers are 1-based: Buttons[0] is written as "Button1" with the text "name,left,top".
  for (std::size_t i = 0; i < layout.Buttons.size(); ++i) {
    const Button& b = layout.Buttons[i];
    values.emplace_back("Button" + toDecimal(static_cast<long long>(i + 1)),
                        b.Name + "," + toDecimal(b.Left) + "," + toDecimal(b.Top));
  }
  reg.writeStrings(values);
  // Deletion starts just after the last button written and stops at the first number for which
  // deleteValue returns false: after 5 stored buttons and 3 now, Button4 and Button5 go and
  // Button6 ends the loop.
  for (std::size_t i = layout.Buttons.size() + 1;
       reg.deleteValue("Button" + toDecimal(static_cast<long long>(i))); ++i) {
  }
}

std::optional<SpeedBarLayout> SpeedBarLayout::Load(const std::string& key) {
  Registry reg(RegistryRoot::CurrentUser);
  // Load passes false where Save passes true; a key that does not open gives nullopt.
  if (!reg.openKey(key, false)) return std::nullopt;
  auto text = [&reg](const std::string& name) { return FormPlacement::ReadText(reg, name); };
  auto number = [&](const char* name) -> std::optional<int> {
    auto t = text(name);
    return t ? FormPlacement::ParseInt(*t) : std::nullopt;
  };
  // Without a readable, parsable Count the whole layout counts as missing, even if other values
  // exist.
  auto count = number("Count");
  if (!count) return std::nullopt;
  SpeedBarLayout l;
  l.Position = number("Position").value_or(l.Position);
  l.Width = number("Width").value_or(l.Width);
  // A missing Version or PixelsPerInch becomes -1 or 0, not the struct defaults of 0 and 96.
  l.Version = number("Version").value_or(-1);
  l.PixelsPerInch = number("PixelsPerInch").value_or(0);
  l.BtnWidth = number("BtnWidth").value_or(l.BtnWidth);
  l.BtnHeight = number("BtnHeight").value_or(l.BtnHeight);
  if (auto hidden = text("Hidden")) {
    std::size_t start = 0;
    while (start < hidden->size()) {
      // min turns npos into the string's end, so the last name is taken too; empty entries are
      // skipped: ",a,,b," gives {"a","b"}.
      std::size_t comma = std::min(hidden->find(',', start), hidden->size());
      if (comma > start) l.Hidden.push_back(hidden->substr(start, comma - start));
      start = comma + 1;
    }
  }
  // At most 1000 buttons are read, and a Count of zero or less reads none; a missing ButtonN is
  // skipped without renumbering the rest.
  for (int i = 1; i <= *count && i <= 1000; ++i) {
    auto t = text("Button" + toDecimal(i));
    if (!t) continue;
    // The name may itself hold commas: left and top are the last two fields.
    std::size_t c2 = t->rfind(',');
    // With the only comma at position 0 there is no room for a second comma before it, and c2 - 1
    // would wrap.
    if (c2 == std::string::npos || c2 == 0) continue;
    // Example: "Send, to mail,10,4" gives the name "Send, to mail", left 10 and top 4.
    std::size_t c1 = t->rfind(',', c2 - 1);
    if (c1 == std::string::npos) continue;
    auto left = FormPlacement::ParseInt(t->substr(c1 + 1, c2 - c1 - 1));
    auto top = FormPlacement::ParseInt(t->substr(c2 + 1));
    if (!left || !top) continue;
    // The name is empty when the first of the two commas is at position 0.
    l.Buttons.push_back({t->substr(0, c1), *left, *top});
  }
  return l;
}

std::vector<std::string> SpeedBarLayout::NamesInOrder() const {
  // A copy is sorted, so Buttons keeps its order; stable_sort keeps the stored order of buttons
  // with equal Left and Top.
  std::vector<Button> sorted = Buttons;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Button& a, const Button& b) {
    return a.Left != b.Left ? a.Left < b.Left : a.Top < b.Top;
  });
  std::vector<std::string> names;
  for (const Button& b : sorted)
    names.push_back(b.Name);
  return names;
}

}  // namespace sifterly
