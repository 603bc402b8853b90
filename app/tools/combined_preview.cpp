// Opens the combined sheet, which no visible control of the program opens,
// for the screenshot script: the input sheet's fields are given as
// Name=text arguments, then "Расчет" is pressed and the sheet stays open.
#include <QApplication>
#include <QTextStream>

#include "app/program.h"
#include "input/Unit1.h"
#include "ui/Unit2.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  eco::desktop::PrepareApplication(application);
  eco::desktop::Program program;
  for (const QString& argument : QCoreApplication::arguments().mid(1)) {
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    const auto field = eco::FindField(argument.left(equals).toStdString());
    if (equals < 0 || !field) {
      QTextStream(stderr) << "not a field assignment: " << argument << '\n';
      return 2;
    }
    program.Form1().Data().Set(*field, argument.mid(equals + 1).toStdString());
  }
  program.Form1().show();
  program.Form1().Button1Click();
  program.Form2().Button2Click();
  return application.exec();
}
