#pragma once

#include <QObject>

class QAction;

namespace sifterly {

class FilterBar;
class TSifterlyForm;

// The main window's commands that find links in a long list and take them
// out or in: the filter bar (URL > Filter...), Copy selected URLs, Paste
// URLs, File > Export selected..., and files dropped on the window. Owned by
// the window, whose menus place the actions made here.
class ListCommands : public QObject {
  Q_OBJECT

 public:
  // Makes the actions (children of form, named "miFilter",
  // "miCopySelectedURLs", "miPasteURLs", "miExportSelected") and takes the
  // window's drops. bar is the filter bar above the list.
  ListCommands(TSifterlyForm& form, FilterBar& bar);

  QAction* FilterAction() const { return filter_; }
  QAction* CopySelectedAction() const { return copySelected_; }
  QAction* PasteAction() const { return paste_; }
  QAction* ExportAction() const { return export_; }

  // URL > Filter...: shows the filter bar and focuses its field.
  void miFilterClick();
  // Every selected URL, one per line in the list's order, to the clipboard.
  void miCopySelectedURLsClick();
  // Every http, https or ftp URL in the clipboard's text becomes a row.
  void miPasteURLsClick();
  // The selected rows (all shown rows when none is selected) to a file of
  // the type of the chosen file filter.
  void miExportSelectedClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* MakeAction(const char* name, const char* caption, const char* shortcut,
                      void (ListCommands::*handler)());

  TSifterlyForm& form_;
  FilterBar& bar_;
  QAction* filter_ = nullptr;
  QAction* copySelected_ = nullptr;
  QAction* paste_ = nullptr;
  QAction* export_ = nullptr;
  int exportFilter_ = 1;  // the export dialog offers the type chosen last
};

}  // namespace sifterly
