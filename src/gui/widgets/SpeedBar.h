#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QToolBar>
#include <vector>

#include "core/settings/SpeedBarLayout.h"

class QAction;

namespace sifterly {

// The customisable toolbar: flat buttons of a fixed size, each known by its
// component name and belonging to a section ("File", "URL", ...). The user
// shows, hides and reorders them (SpeedBarCustomizeDialog); the layout is
// kept in the settings as a SpeedBarLayout.
class SpeedBar : public QToolBar {
  Q_OBJECT

 public:
  static constexpr int kButtonWidth = 24;
  static constexpr int kButtonHeight = 23;
  static constexpr int kOffset = 4;  // the first button's left and top
  static constexpr int kVersion = 0;

  struct Button {
    QString name;
    QString section;
    QAction* action = nullptr;
    bool shownByDefault = true;
  };

  explicit SpeedBar(const QString& objectName, QWidget* parent = nullptr);

  // Adds a button in the bar's default order. The action's text is the
  // caption, its tool tip the hint.
  void addButton(const QString& name, const QString& section, QAction* action, bool shownByDefault);
  const std::vector<Button>& buttons() const { return buttons_; }
  QStringList sections() const;
  const Button* find(const QString& name) const;

  // The names of the shown buttons, left to right.
  QStringList order() const { return shown_; }
  // Shows exactly the named buttons that exist, in that order.
  void setOrder(const QStringList& names);
  bool isShown(const QString& name) const { return shown_.contains(name); }
  // Shows a button at its place in the default order among the shown ones,
  // or hides it: the user's choice, kept with the layout for a button that is
  // offered only at times.
  void setButtonShown(const QString& name, bool shown);
  // A button not shown by default is offered only while what it stands for
  // is there (a send button while its download manager is): offering shows
  // it, unless the user has hidden it; withdrawing hides it.
  void offerButton(const QString& name, bool offered);
  // The default buttons, and the offered ones; forgets what the user hid.
  void resetToDefault();

  // The layout to keep, with the buttons' positions in a row from the
  // offsets; and restoring one kept with the same pixels per inch and a
  // version not below the bar's own. False when the layout does not apply.
  SpeedBarLayout layoutToSave(int pixelsPerInch) const;
  bool restoreLayout(const SpeedBarLayout& layout, int pixelsPerInch);

 signals:
  void orderChanged();

 private:
  void rebuild();
  void placeButton(const QString& name, bool shown);

  std::vector<Button> buttons_;
  QStringList shown_;
  QStringList offered_;       // buttons not shown by default, offered now
  QStringList hiddenByUser_;  // of those, the ones the user has hidden
};

}  // namespace sifterly
