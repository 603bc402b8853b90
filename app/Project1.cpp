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

// Runs `then` once, when the event loop is back after the watched window's
// first paint and the repaint that follows the window manager's activation,
// or kWaitForActivation after the first paint when neither comes.
class AfterFirstPaint : public QObject {
 public:
  AfterFirstPaint(QWidget& window, std::function<void()> then) : window_(window), then_(std::move(then)) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      if (!painted_) {
        painted_ = true;
        QTimer::singleShot(kWaitForActivation, this, [this] { Run(); });
      } else if (activated_) {
        QTimer::singleShot(0, this, [this] { Run(); });  // the activation's repaint is done
      }
    }
    if (painted_ && event->type() == QEvent::WindowActivate) activated_ = true;
    return false;
  }

 private:
  static constexpr int kWaitForActivation = 200;  // ms

  void Run() {
    if (done_) return;
    done_ = true;
    window_.removeEventFilter(this);
    then_();
  }

  QWidget& window_;
  std::function<void()> then_;
  bool painted_ = false;
  bool activated_ = false;
  bool done_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  eco::desktop::BackgroundLoad fonts(&eco::desktop::LoadFontConfiguration);
  QApplication application(argc, argv);
  eco::desktop::BackgroundLoad image_formats(&eco::desktop::LoadImageFormats);
  fonts.Wait();
  eco::desktop::PrepareApplication(application);
  // The input sheet is shown before the other sheets are made: they take
  // as long again as the sheet itself. They come one per turn of the event
  // loop, so the window manager's activation repaints the sheet and typed
  // keys reach it in between; a button that needs a sheet makes the rest at
  // once.
  eco::desktop::Program program(eco::desktop::Program::MainWindowFirst{});
  std::function<void()> next_sheet = [&] {
    if (program.CreateNextSecondarySheet()) QTimer::singleShot(0, &application, next_sheet);
  };
  AfterFirstPaint secondary_sheets(program.Form1(), next_sheet);
  program.Form1().show();
  eco::desktop::OpenStartupFile(program.Form1().Periods(), QCoreApplication::arguments());
  // For start-up measurements: end as soon as the first show is done.
  if (qEnvironmentVariableIsSet("ECOCALC_QUIT_AFTER_SHOW"))
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
  return application.exec();
}
