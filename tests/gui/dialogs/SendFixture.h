#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Files.h"
#include "core/handoff/HandoffFixture.h"
#include "core/platform/Com.h"
#include "core/platform/Registry.h"
#include "core/settings/SettingsStore.h"
#include "gui/dialogs/HarvexSendForm.h"
#include "gui/widgets/FilenameEdit.h"
#include "gui/widgets/TextConversion.h"
#include "gui/window/SifterlyForm.h"
#include "support/ModalDriver.h"

namespace sifterly::test {

// The send dialogs and the window's send commands against the stand-in
// managers: a user of their own, a web server with a few files, scripted
// prompts and a driver for the dialogs, which run modally.
class SendTest : public HandoffTest {
 protected:
  ModalDriver modal;

  void SetUp() override {
    HandoffTest::SetUp();
    HarvexFolder.clear();
    forceDirectories(www.file("dir"));
    www.write("dir/c.bin", body("c", 2000));
    CoInitialize();
  }
  void TearDown() override {
    CoUninitialize();
    HandoffTest::TearDown();
  }

  // Schedules f for the next modal window, which must be a Form.
  template <typename Form>
  void onDialog(std::function<void(Form&)> f) {
    modal.next([f](QWidget* w) {
      auto* form = qobject_cast<Form*>(w);
      ASSERT_TRUE(form) << "unexpected window " << w->objectName().toStdString();
      f(*form);
    });
  }

  // The settings key as the program keeps it.
  static std::unique_ptr<Registry> settingsKey() {
    auto reg = std::make_unique<Registry>(RegistryRoot::CurrentUser);
    EXPECT_TRUE(reg->openKey(SettingsStore::kKey, true));
    return reg;
  }
  static void storeFavorite(int value) { settingsKey()->writeInteger("Favorite", value); }

  // The main window as the program makes it, with its dialogs.
  static std::unique_ptr<TSifterlyForm> openWindow() {
    auto form = std::make_unique<TSifterlyForm>();
    form->CreateDialogs();
    return form;
  }

  std::string harvexDefault() const { return sandbox.downloads() + "/Harvex/"; }
  std::string duplonDefault() const { return sandbox.downloads() + "/Duplon/"; }
  // The folder that Dir from URL names after the test server's host.
  std::string hostFolder() const { return "127_0_0_1_" + std::to_string(server->port()); }
};

inline std::string textOf(const QLineEdit* e) {
  return bytesOf(e->text());
}
inline std::string textOf(const TFilenameEdit* e) {
  return bytesOf(e->text());
}
inline QColor textColour(const QLineEdit* e) {
  return e->palette().color(QPalette::Text);
}

}  // namespace sifterly::test
