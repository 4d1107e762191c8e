#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Prompts.h"
#include "core/handoff/DownloadManagers.h"
#include "core/list/ListMirror.h"
#include "core/platform/Registry.h"
#include "core/settings/Settings.h"
#include "gui/window/SifterlyForm.h"
#include "gui/window/SortedListView.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

namespace sifterly::test {

// The questions a start without any download manager asks: the search for
// Harvex's program file (cancelled) and the box that neither manager was
// found. The window tests that are not about the managers have them answered
// here, outside their own record; every other question goes on to next.
class NoManagerStart : public Prompts {
 public:
  explicit NoManagerStart(Prompts& next) : next_(next) {}
  int answered = 0;

  MsgAnswer message(const MessageSpec& request) override {
    if (request.text.rfind("Harvex not found...", 0) == 0) {
      ++answered;
      return MsgAnswer::Cancel;
    }
    return next_.message(request);
  }
  std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& initial, int maxLength) override {
    return next_.inputBox(caption, prompt, initial, maxLength);
  }
  std::optional<std::string> openFileName(const FileDialogSpec& request) override {
    if (request.title == "Find Harvex application") {
      ++answered;
      return std::nullopt;
    }
    return next_.openFileName(request);
  }
  std::optional<std::string> saveFileName(const FileDialogSpec& request) override {
    return next_.saveFileName(request);
  }

 private:
  Prompts& next_;
};

// A main window in a settings store and data folder of its own, with scripted
// prompts. The settings struct is reset, since a window reads into it.
struct WindowEnv {
  TempDir dir;
  ScopedEnv config{"XDG_CONFIG_HOME", dir.file("config")};
  ScopedEnv data{"XDG_DATA_HOME", dir.file("data")};
  ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.path()};
  ScopedEnv state{"XDG_STATE_HOME", dir.file("state")};
  ScriptedPrompts prompts;

  WindowEnv() {
    settings() = Settings{};
    ResetDownloadManagers();
  }

  std::unique_ptr<Registry> key() {
    auto reg = std::make_unique<Registry>(RegistryRoot::CurrentUser);
    EXPECT_TRUE(reg->openKey("Software\\Tessaly\\Sifterly", true));
    return reg;
  }

  // A window made as the program makes it, on a machine without download
  // managers (see NoManagerStart).
  std::unique_ptr<TSifterlyForm> open(std::vector<std::string> args = {}) {
    NoManagerStart start(prompts);
    Prompts* previous = setPrompts(&start);
    auto form = std::make_unique<TSifterlyForm>(std::move(args));
    setPrompts(previous);
    return form;
  }

  // Shows the window and makes it the active one, for keys and clicks.
  static void activate(TSifterlyForm& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    form.ListView()->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }
};

// A form with rows: the URLs added as "Custom" rows, sorted by Host.
inline void addRows(TSifterlyForm& form, const std::vector<std::string>& urls) {
  for (const std::string& u : urls)
    form.List().AddLink(u, "Custom");
}

// Selects rows in the view the way a user does, by the view's selection model.
inline void selectInView(TSifterlyForm& form, const std::vector<int>& rows) {
  TSortedListView* v = form.ListView();
  v->clearSelection();
  for (int r : rows)
    v->selectionModel()->select(v->model()->index(r, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

}  // namespace sifterly::test
