#pragma once

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <string>
#include <vector>

#include "gui/dialogs/OpenHTMLForm.h"
#include "gui/widgets/FilenameEdit.h"
#include "gui/widgets/TextConversion.h"
#include "gui/window/ImportDriver.h"
#include "gui/window/WindowFixture.h"
#include "support/ModalDriver.h"

namespace sifterly::test {

// One row as the window shows it: Host, Dir, File name, Ext, Tag.
using Cells = std::vector<std::string>;

inline Cells cellsOf(const LinkRecord& r) {
  return {std::string(r.Host()), std::string(r.Dir()), std::string(r.FileName()),
          std::string(r.Ext()), r.Tag()};
}

inline std::vector<Cells> allCells(const LinkList& list) {
  std::vector<Cells> rows;
  for (std::size_t i = 0; i < list.Count(); ++i)
    rows.push_back(cellsOf(list.Row(i)));
  return rows;
}

// Schedules the user's part in the next open document dialog: fill sets its
// fields, then Ok is clicked (unless fill closed the dialog itself).
inline void answerOpenDialog(ModalDriver& modal, std::function<void(TOpenHTMLForm*)> fill) {
  modal.next([fill](QWidget* w) {
    auto* f = qobject_cast<TOpenHTMLForm*>(w);
    ASSERT_TRUE(f) << "expected the open document dialog";
    fill(f);
    if (f->isVisible()) f->bOk->click();
  });
}

// A local file with a base URL, in the dialog.
inline void chooseLocal(ModalDriver& modal, const std::string& file, const std::string& base,
                        bool clear = true) {
  answerOpenDialog(modal, [=](TOpenHTMLForm* f) {
    f->HTMLName->setText(toDisplay(file));
    f->eDefaultURL->setText(toDisplay(base));
    f->cbClearList->setChecked(clear);
  });
}

// A URL in the dialog's web mode.
inline void chooseWeb(ModalDriver& modal, const std::string& url, bool clear = true) {
  answerOpenDialog(modal, [=](TOpenHTMLForm* f) {
    f->rbFromWeb->click();
    f->eURL->setText(toDisplay(url));
    f->cbClearList->setChecked(clear);
  });
}

// A window for the Open command, with an empty clipboard (which would choose
// the dialog's mode).
struct OpenEnv : WindowEnv {
  OpenEnv() { QGuiApplication::clipboard()->clear(); }

  static std::string panel(TSifterlyForm& form, int i) {
    return bytesOf(form.StatusPanel(i)->text());
  }
  // Sorted by Host, ascending, with the mark on the Host column.
  static void expectSortedByHost(TSifterlyForm& form) {
    const LinkList& list = form.List();
    EXPECT_EQ(list.SortColumn(), ColHost);
    EXPECT_TRUE(list.Ascending());
    EXPECT_EQ(list.Caption(ColHost), std::string(LinkList::ColumnTitle(ColHost)) + "+");
    EXPECT_FALSE(list.InBatch());
    for (std::size_t i = 1; i < list.Count(); ++i)
      EXPECT_LE(list.Row(i - 1).Host(), list.Row(i).Host()) << i;
  }
};

}  // namespace sifterly::test
