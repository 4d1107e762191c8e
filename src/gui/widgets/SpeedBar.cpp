/*
 * buttons_ holds every button in the default order and keeps that order. shown_ is the
 * left-to-right row, and rebuild refills the toolbar from it each time it changes. offered_ and
 * hiddenByUser_ track the buttons that appear only at times. The public changes all compute a new
 * row and hand it to setOrder, either directly or through placeButton. layoutToSave and
 * restoreLayout translate these lists to and from a SpeedBarLayout.
 */
#include "gui/widgets/SpeedBar.h"

#include <QAction>
#include <QToolButton>

#include "gui/widgets/TextConversion.h"

namespace sifterly {

SpeedBar::SpeedBar(const QString& objectName, QWidget* parent) : QToolBar(parent) {
  setObjectName(objectName);
  setMovable(false);
  setFloatable(false);
  setIconSize(QSize(16, 16));
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  // Unlike having no context menu, this stops a right click from falling through to a parent's
  // menu.
  setContextMenuPolicy(Qt::PreventContextMenu);
}

void SpeedBar::addButton(const QString& name, const QString& section, QAction* action,
                         bool shownByDefault) {
  action->setObjectName(name);
  buttons_.push_back({name, section, action, shownByDefault});
  // A button that is not shown by default appears only once it is offered or shown by
  // setButtonShown.
  if (shownByDefault) shown_ << name;
  rebuild();
}

QStringList SpeedBar::sections() const {
  QStringList list;
  for (const Button& b : buttons_)
    if (!list.contains(b.section)) list << b.section;
  return list;
}

const SpeedBar::Button* SpeedBar::find(const QString& name) const {
  for (const Button& b : buttons_)
    if (b.name == name) return &b;
  return nullptr;
}

void SpeedBar::setOrder(const QStringList& names) {
  QStringList next;
  // Unknown names and repeats are dropped, and a name keeps its first place, so {"A", "X", "A",
  // "B"} with no X gives {"A", "B"}.
  for (const QString& n : names)
    if (find(n) && !next.contains(n)) next << n;
  // An unchanged row skips both the rebuild and orderChanged.
  if (next == shown_) return;
  shown_ = next;
  rebuild();
}

void SpeedBar::setButtonShown(const QString& name, bool shown) {
  const Button* b = find(name);
  if (!b) return;
  hiddenByUser_.removeAll(name);
  // Only a currently offered button that is not shown by default is remembered as hidden; showing
  // any button forgets that choice.
  if (!shown && !b->shownByDefault && offered_.contains(name)) hiddenByUser_ << name;
  placeButton(name, shown);
}

void SpeedBar::offerButton(const QString& name, bool offered) {
  if (!find(name)) return;
  offered_.removeAll(name);
  if (offered) offered_ << name;
  // Withdrawing always hides the button but leaves hiddenByUser_ alone, so the user's choice still
  // holds at the next offer.
  placeButton(name, offered && !hiddenByUser_.contains(name));
}

void SpeedBar::placeButton(const QString& name, bool shown) {
  if (!find(name) || isShown(name) == shown) return;
  QStringList next = shown_;
  if (!shown) {
    next.removeAll(name);
  } else {
    // Before the first shown button that comes after it in the default order.
    qsizetype at = next.size();
    bool after = false;
    for (const Button& b : buttons_) {
      if (b.name == name) {
        after = true;
      } else if (after && next.contains(b.name)) {
        at = next.indexOf(b.name);
        break;
      }
    }
    next.insert(at, name);
  }
  setOrder(next);
}

void SpeedBar::resetToDefault() {
  QStringList names;
  for (const Button& b : buttons_)
    if (b.shownByDefault || offered_.contains(b.name)) names << b.name;
  // The names are gathered in buttons_ order, so the reset row follows the default order.
  hiddenByUser_.clear();
  setOrder(names);
}

void SpeedBar::rebuild() {
  clear();
  for (const QString& name : shown_) {
    // find cannot fail here, because setOrder admits only names that exist.
    QAction* action = find(name)->action;
    addAction(action);
    // Each tool button made by addAction gets the component name too; its fixed size overrides
    // whatever size the icon would give it.
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action))) {
      button->setObjectName(name);
      button->setAutoRaise(true);
      button->setFixedSize(kButtonWidth, kButtonHeight);
    }
  }
  emit orderChanged();
}

SpeedBarLayout SpeedBar::layoutToSave(int pixelsPerInch) const {
  SpeedBarLayout l;
  l.Position = 1;  // along the top
  // Before the bar is laid out its height is 0, and the width falls back to 23 + 2 * 4 = 31.
  l.Width = height() > 0 ? height() : kButtonHeight + 2 * kOffset;
  l.Version = kVersion;
  l.PixelsPerInch = pixelsPerInch;
  l.BtnWidth = kButtonWidth;
  l.BtnHeight = kButtonHeight;
  for (const QString& name : hiddenByUser_)
    l.Hidden.push_back(bytesOf(name));
  int left = kOffset;
  for (const QString& name : shown_) {
    // Positions are computed rather than read from the widgets, so the third button is at left 4 +
    // 2 * 24 = 52 and top 4.
    l.Buttons.push_back({bytesOf(name), left, kOffset});
    left += kButtonWidth;
  }
  return l;
}

bool SpeedBar::restoreLayout(const SpeedBarLayout& layout, int pixelsPerInch) {
  // A layout from an older version or another pixels-per-inch leaves the bar untouched.
  if (layout.Version < kVersion || layout.PixelsPerInch != pixelsPerInch) return false;
  QStringList names;
  for (const std::string& n : layout.NamesInOrder())
    names << toDisplay(n);
  // Every button is hidden, then each listed one that exists is shown.
  shown_.clear();
  // When the listed names leave the row unchanged, setOrder does nothing; the rebuild below still
  // refreshes the bar.
  setOrder(names);
  // An offered button that the layout leaves out was not offered when the
  // layout was kept, unless the user hid it: it takes its default place.
  hiddenByUser_.clear();
  for (const std::string& n : layout.Hidden)
    hiddenByUser_ << toDisplay(n);
  for (const QString& name : offered_)
    if (!hiddenByUser_.contains(name)) placeButton(name, true);
  rebuild();
  return true;
}

}  // namespace sifterly
