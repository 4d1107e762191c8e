#include "net/CommandRunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <memory>

#include "core/platform/Process.h"

namespace sifterly {

namespace {

QString qs(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The first line of a program's error output, without its line break.
std::string firstLine(const QByteArray& text) {
  std::string line(text.constData(), static_cast<std::size_t>(text.size()));
  line = line.substr(0, line.find_first_of("\r\n"));
  return line;
}

std::string outcomeOf(QProcess& process) {
  if (process.exitStatus() == QProcess::CrashExit) return "ended by a signal";
  const int status = process.exitCode();
  if (status == 0) return {};
  std::string reason = "exit status " + std::to_string(status);
  const std::string line = firstLine(process.readAllStandardError());
  if (!line.empty()) reason += ": " + line;
  return reason;
}

}  // namespace

std::vector<SendOutcome> CommandRunner::Run(const std::vector<std::vector<std::string>>& commands,
                                            const std::function<void(std::size_t)>& progress,
                                            const std::function<bool()>& cancelled) {
  std::vector<SendOutcome> outcomes(commands.size(), SendOutcome{false, "Not sent"});
  std::size_t next = 0;      // the next command to start
  std::size_t active = 0;    // started and not yet finished
  std::size_t finished = 0;  // finished or failed to start

  // Processes that ended, deleted once their signal has returned (a nested
  // event loop would never run deleteLater's deletion before the end).
  std::vector<std::unique_ptr<QProcess>> ended;
  // A process's end: its outcome, and the object goes once its signal is done.
  auto done = [&](QProcess* p, std::size_t i, SendOutcome outcome) {
    outcomes[i] = std::move(outcome);
    p->disconnect();
    ended.emplace_back(p);
    --active;
    ++finished;
  };
  auto startMore = [&] {
    while (active < static_cast<std::size_t>(kParallel) && next < commands.size()) {
      if (cancelled && cancelled()) {
        finished += commands.size() - next;  // never started: "Not sent"
        next = commands.size();
        break;
      }
      const std::size_t i = next++;
      const std::vector<std::string>& args = commands[i];
      const std::optional<std::string> program =
          args.empty() ? std::nullopt : Process::findProgram(args.front());
      if (!program) {
        outcomes[i] = {false, "Cannot start " + (args.empty() ? std::string() : args[0]) +
                                  ": no such program"};
        ++finished;
        continue;
      }
      auto* p = new QProcess;
      QStringList list;
      for (std::size_t a = 1; a < args.size(); ++a)
        list << qs(args[a]);
      p->setProgram(qs(*program));
      p->setArguments(list);
      p->setStandardInputFile(QProcess::nullDevice());
      p->setStandardOutputFile(QProcess::nullDevice());
      QObject::connect(p, &QProcess::finished, p, [&, i, p] {
        const std::string reason = outcomeOf(*p);
        done(p, i, {reason.empty(), reason});
      });
      QObject::connect(p, &QProcess::errorOccurred, p, [&, i, p](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
          done(p, i,
               {false, "Cannot start " + commands[i][0] + ": " + p->errorString().toStdString()});
      });
      ++active;
      p->start();
    }
  };

  startMore();
  std::size_t reported = 0;
  while (finished < commands.size()) {
    // Blocks until something happens: a program ends, the user clicks.
    if (active > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ended.clear();
    // Progress first: its caller may cancel what has not started yet.
    if (progress && finished != reported) progress(reported = finished);
    startMore();
  }
  return outcomes;
}

}  // namespace sifterly
