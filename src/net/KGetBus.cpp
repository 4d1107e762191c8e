#include "net/KGetBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace sifterly {

namespace {

QString qs(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

bool KGetBus::Found() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusConnectionInterface* daemon = bus.interface();
  if (!daemon) return false;
  const QString service = QString::fromLatin1(kService);
  if (daemon->isServiceRegistered(service).value()) return true;
  const QDBusReply<QStringList> activatable = daemon->activatableServiceNames();
  return activatable.isValid() && activatable.value().contains(service);
}

std::string KGetBus::AddTransfer(const std::string& url, const std::string& destDir, bool start) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return "No D-Bus session bus: " + bus.lastError().message().toStdString();
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
      QStringLiteral("addTransfer"));
  call << qs(url) << qs(destDir) << start;
  // The event loop runs while KGet (or the bus starting it) takes its time,
  // so the window repaints and its Cancel is heard between two URLs.
  const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, 25000);
  if (reply.type() == QDBusMessage::ErrorMessage)
    return "KGet: " + reply.errorMessage().toStdString();
  return {};
}

}  // namespace sifterly
