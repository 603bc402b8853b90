// The desktop program: the seven sheets, the input sheet shown, the event
// loop until the input sheet closes. Nothing is read or saved.
#include <QApplication>
#include <QTimer>

#include "app/program.h"
#include "input/Unit1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  eco::desktop::PrepareApplication(application);
  eco::desktop::Program program;
  program.Form1().show();
  // For start-up measurements: end as soon as the first show is done.
  if (qEnvironmentVariableIsSet("ECOCALC_QUIT_AFTER_SHOW"))
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
  return application.exec();
}
