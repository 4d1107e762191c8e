/*
 * Sends desktop notifications as one-way D-Bus method calls to the freedesktop notification
 * service, after first checking that a session bus is announced in the environment or present as a
 * socket in the runtime folder. watch turns the download queue's failure and idle callbacks into
 * notifications whose summary begins with the program's name. Its lambdas capture this, so the
 * notifier has to outlive the queue's use of them.
 */
#include "managers/DesktopNotifier.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <cstdlib>

#include "managers/DownloadQueue.h"

namespace sifterly::managers {

namespace {

// Only a bus that is there: a bus library left to itself may try to start
// one, which a download manager has no business doing.
bool sessionBusKnown() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  if (address) return false;  // set empty: no bus, on purpose
  // With the address unset, the usual socket "$XDG_RUNTIME_DIR/bus" is tried, and only whether the
  // file exists is checked.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime && ::access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

// Adds "s" unless n is 1: 0 gives "0 downloads" and 1 gives "1 download".
std::string plural(int n, const char* what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

}  // namespace

void DesktopNotifier::notify(const std::string& summary, const std::string& body) const {
  if (!sessionBusKnown()) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications",
                                                     "/org/freedesktop/Notifications",
                                                     "org.freedesktop.Notifications", "Notify");
  // Notify's arguments in order: application name, replaces-id 0 (a new notification), no icon,
  // summary, body, no actions, no hints, and expire timeout -1 (the server's default).
  call << QString::fromStdString(appName_) << 0u << QString() << QString::fromStdString(summary)
       << QString::fromStdString(body) << QStringList() << QVariantMap() << -1;
  // send, not call: no reply is awaited.
  bus.send(call);
}

void DesktopNotifier::watch(DownloadQueue& queue) const {
  queue.onFailed = [this](const std::string& url, const std::string& reason) {
    notify(appName_ + ": download failed", url + "\n" + reason);
  };
  queue.onIdle = [this](int done, int failed) {
    // For example, done 3 and failed 1 give "3 downloads done, 1 failed".
    std::string body = plural(done, "download") + " done";
    if (failed > 0) body += ", " + std::to_string(failed) + " failed";
    notify(appName_ + ": queue done", body);
  };
}

}  // namespace sifterly::managers
