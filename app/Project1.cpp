// The desktop program: the seven sheets, the input sheet shown (filled from
// the period file named on the command line, if any), the event loop until
// the input sheet closes.
#include <QApplication>
#include <QTimer>

#include "app/program.h"
#include "input/Unit1.h"
#include "input/period_keeper.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  eco::desktop::PrepareApplication(application);
  eco::desktop::Program program;
  program.Form1().show();
  eco::desktop::OpenStartupFile(program.Form1().Periods(), QCoreApplication::arguments());
  // For start-up measurements: end as soon as the first show is done.
  if (qEnvironmentVariableIsSet("ECOCALC_QUIT_AFTER_SHOW"))
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
  return application.exec();
}
