// The desktop program: the seven sheets, the input sheet shown (filled from
// the period file named on the command line, if any), the event loop until
// the input sheet closes.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "app/program.h"
#include "input/Unit1.h"
#include "input/period_keeper.h"

namespace {

// Runs `then` once, as soon as the event loop is back after the watched
// window's first paint.
class AfterFirstPaint : public QObject {
 public:
  AfterFirstPaint(QWidget& window, std::function<void()> then) : then_(std::move(then)) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, then_);
    }
    return false;
  }

 private:
  std::function<void()> then_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  eco::desktop::PrepareApplication(application);
  // The input sheet is shown before the other sheets are made: they take
  // as long again as the sheet itself. Input that arrives meanwhile waits in
  // the queue, and a button that needs a sheet makes them all at once.
  eco::desktop::Program program(eco::desktop::Program::MainWindowFirst{});
  AfterFirstPaint secondary_sheets(program.Form1(), [&program] { program.CreateSecondarySheets(); });
  program.Form1().show();
  eco::desktop::OpenStartupFile(program.Form1().Periods(), QCoreApplication::arguments());
  // For start-up measurements: end as soon as the first show is done.
  if (qEnvironmentVariableIsSet("ECOCALC_QUIT_AFTER_SHOW"))
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
  return application.exec();
}
