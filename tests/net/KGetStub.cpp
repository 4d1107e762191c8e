// A stand-in for KGet on a private session bus, for the tests: it owns the
// service "org.kde.kget", answers addTransfer(src, destDir, start) on /KGet
// as KGet does (the list of the new transfers' object paths) and records
// every call as a line "src<TAB>destDir<TAB>start" in the file named by its
// first argument. A src containing "refuse" is answered with a D-Bus error.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace {

class KGetMain : public QDBusVirtualObject {
 public:
  explicit KGetMain(QString log) : log_(std::move(log)) {}

  QString introspect(const QString&) const override {
    return "<interface name=\"org.kde.kget.main\">"
           "<method name=\"addTransfer\"><arg name=\"src\" type=\"s\" direction=\"in\"/>"
           "<arg name=\"destDir\" type=\"s\" direction=\"in\"/>"
           "<arg name=\"start\" type=\"b\" direction=\"in\"/>"
           "<arg type=\"as\" direction=\"out\"/></method></interface>";
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != "addTransfer" || message.arguments().size() != 3 ||
        message.signature() != "ssb") {
      connection.send(message.createErrorReply(QDBusError::UnknownMethod, "no such method"));
      return true;
    }
    const QString src = message.arguments().at(0).toString();
    const QString dest = message.arguments().at(1).toString();
    const bool start = message.arguments().at(2).toBool();
    QFile file(log_);
    if (file.open(QIODevice::Append)) {
      file.write((src + "\t" + dest + "\t" + (start ? "true" : "false") + "\n").toUtf8());
      file.close();
    }
    if (src.contains("refuse")) {
      connection.send(message.createErrorReply("org.kde.kget.Error", "The URL was refused"));
      return true;
    }
    connection.send(
        message.createReply(QStringList{"/KGet/Transfers/" + QString::number(++count_)}));
    return true;
  }

 private:
  QString log_;
  int count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  QDBusConnection bus = QDBusConnection::sessionBus();
  KGetMain main(QString::fromLocal8Bit(argv[1]));
  if (!bus.registerVirtualObject("/KGet", &main) || !bus.registerService("org.kde.kget")) {
    std::fprintf(stderr, "kget stub: cannot register on the bus\n");
    return 1;
  }
  // Ends with the test's bus (the bus started it, nobody else ends it), and
  // after a minute in any case.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &app, [&bus] {
    if (!bus.isConnected()) QCoreApplication::quit();
  });
  watch.start(100);
  QTimer::singleShot(60000, &app, &QCoreApplication::quit);
  return app.exec();
}
