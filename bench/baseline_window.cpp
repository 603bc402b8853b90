// The yardsticks for the desktop program's start-up: one window of 794x649
// with the desktop program's font, empty or with one Cyrillic label.
//
//   baseline_window [label]
//
// With ECOCALC_QUIT_AFTER_SHOW set it quits right after the first show, as
// the desktop program does.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstring>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QFont font;
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  font.setPointSize(8);
  QApplication::setFont(font);
  QWidget window;
  if (argc > 1 && std::strcmp(argv[1], "label") == 0)
    (new QLabel(QStringLiteral("Исходные данные"), &window))->move(8, 8);
  window.resize(794, 649);
  window.show();
  if (qEnvironmentVariableIsSet("ECOCALC_QUIT_AFTER_SHOW"))
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
  return application.exec();
}
