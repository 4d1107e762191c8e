// KGet over the session bus: a private dbus-daemon started by the test, and a
// scripted KGet that the bus starts on the first call and that records it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "core/base/Files.h"
#include "net/EndpointSender.h"
#include "net/KGetBus.h"
#include "support/TempDir.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// A session bus of the test's own; the variable that names it is set before
// anything in the process connects to a session bus. With withKGet, the
// scripted KGet can be started by the bus (it is activatable).
class PrivateBus {
 public:
  PrivateBus(const TempDir& dir, bool withKGet) {
    const std::string services = dir.file("services");
    forceDirectories(services);
    if (withKGet)
      dir.write("services/org.kde.kget.service",
                "[D-BUS Service]\nName=org.kde.kget\nExec=" + std::string(KGET_STUB) + " " +
                    dir.file("calls.log") + "\n");
    dir.write("bus.conf",
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig><type>session</type><listen>unix:dir=" +
                  dir.path() +
                  "</listen>"
                  "<auth>EXTERNAL</auth><servicedir>" +
                  services +
                  "</servicedir>"
                  "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    daemon_.start("dbus-daemon", {"--nofork", "--nopidfile", "--print-address=1",
                                  QString::fromStdString("--config-file=" + dir.file("bus.conf"))});
    if (daemon_.waitForReadyRead(10000)) address_ = daemon_.readLine().trimmed().toStdString();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  }
  ~PrivateBus() {
    daemon_.terminate();
    daemon_.waitForFinished(3000);
  }
  bool up() const { return !address_.empty(); }

 private:
  QProcess daemon_;
  std::string address_;
};

}  // namespace

TEST(KGetBus, TransfersGoToKGetAsItIsCalled) {
  TempDir dir, dl;
  PrivateBus bus(dir, true);
  ASSERT_TRUE(bus.up());
  EXPECT_TRUE(KGetBus::Found());  // activatable, not yet running
  EXPECT_EQ(KGetBus::AddTransfer("http://h/a b.zip?x=1&y='2'", dl.path()), "");

  EndpointSender sender(false);
  const auto outcomes = sender.Send({DownloadEndpoint::Kind::KGet, {}}, {},
                                    {{"http://h/b.zip", dl.file("h/dir"), "b.zip", ""},
                                     {"http://h/refuse.zip", dl.path(), "refuse.zip", ""}});
  EXPECT_TRUE(outcomes.at(0).Taken) << outcomes.at(0).Error;
  EXPECT_FALSE(outcomes.at(1).Taken);
  EXPECT_EQ(outcomes.at(1).Error, "KGet: The URL was refused");
  EXPECT_TRUE(directoryExists(dl.file("h/dir")));
  EXPECT_EQ(readFile(dir.file("calls.log")),
            "http://h/a b.zip?x=1&y='2'\t" + dl.path() + "\ttrue\n" + "http://h/b.zip\t" +
                dl.file("h/dir") + "\ttrue\n" + "http://h/refuse.zip\t" + dl.path() + "\ttrue\n");
}

TEST(KGetBus, WithoutKGetNothingIsFoundAndEveryURLSaysWhy) {
  TempDir dir;
  PrivateBus bus(dir, false);
  ASSERT_TRUE(bus.up());
  EXPECT_FALSE(KGetBus::Found());
  EXPECT_FALSE(EndpointSender::Found(DownloadEndpoint::Kind::KGet, {}));
  const std::string error = KGetBus::AddTransfer("http://h/a.zip", dir.path());
  EXPECT_EQ(error.rfind("KGet: ", 0), 0u) << error;
  EXPECT_NE(error.find("org.kde.kget"), std::string::npos) << error;
}
