// A stand-in for the desktop's notification service, for the tests of the
// download managers: owns org.freedesktop.Notifications on the session bus
// and appends each notification to a file, one line "SUMMARY<TAB>BODY" with
// the body's line breaks written as "\n". Runs until it is stopped.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <cstdio>

namespace {

class Notifications : public QDBusVirtualObject {
 public:
  explicit Notifications(QString log) : log_(std::move(log)) {}

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != "Notify" || message.arguments().size() < 5) return false;
    QString summary = message.arguments().at(3).toString();
    QString body = message.arguments().at(4).toString().replace("\n", "\\n");
    QFile file(log_);
    if (file.open(QIODevice::Append)) file.write((summary + "\t" + body + "\n").toUtf8());
    connection.send(message.createReply(QVariantList{++id_}));
    return true;
  }

 private:
  QString log_;
  uint id_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  QDBusConnection bus = QDBusConnection::sessionBus();
  Notifications service(QString::fromLocal8Bit(argv[1]));
  if (!bus.registerVirtualObject("/org/freedesktop/Notifications", &service) ||
      !bus.registerService("org.freedesktop.Notifications")) {
    std::fprintf(stderr, "fake-notifications: cannot offer the service\n");
    return 1;
  }
  return app.exec();
}
