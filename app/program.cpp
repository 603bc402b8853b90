#include "app/program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <fontconfig/fontconfig.h>

#include "app/form_base.h"
#include "input/Unit1.h"
#include "input/period_keeper.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"
#include "ui/Unit7.h"

namespace eco::desktop {

void PrepareApplication(QApplication& application) {
  // The sheets were laid out for the narrow sans-serif of Windows dialogs;
  // Liberation Sans has its metrics and Cyrillic letters. DejaVu Sans,
  // wider, is there when it is missing.
  QFont font;
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  font.setPointSize(8);
  QApplication::setFont(font);
  InstallAccessibleRoles();
  InstallDialogRules();
  // Qt's own texts (the edit boxes' context menu, standard buttons) in
  // Russian too, when the user's regional settings are Russian.
  static QTranslator* qt_russian = nullptr;
  if (!qt_russian && QLocale::system().language() == QLocale::Russian) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(translator);
      qt_russian = translator;
    } else {
      delete translator;
    }
  }
  // Hiding one sheet to show another is no reason to stop; only the main
  // window's closing ends the program.
  application.setQuitOnLastWindowClosed(false);
}

void LoadFontConfiguration() { FcInit(); }

void LoadImageFormats() { QImageReader::supportedImageFormats(); }

void BackgroundLoad::Wait() {
  if (loading_.joinable()) loading_.join();
}

Program::Program() : Program(MainWindowFirst{}) { CreateSecondarySheets(); }

// The separator flows one way: the regional settings give theirs to the
// input sheet, whose period keeper chooses the one its numbers go by; the
// result sheets read that choice.
Program::Program(MainWindowFirst)
    : end_([] { QCoreApplication::quit(); }), form1_(std::make_unique<TForm1>(*this, settings_.Separator())) {
  settings_.OnChange([this](eco::DecimalSeparator regional) { form1_->Periods().SetRegionalSeparator(regional); });
}

void Program::CreateSecondarySheets() {
  while (CreateNextSecondarySheet()) {
  }
}

bool Program::CreateNextSecondarySheet() {
  if (!form2_)
    form2_ = std::make_unique<TForm2>(*this, form1_->Data(), form1_->Separator());
  else if (!form3_)
    form3_ = std::make_unique<TForm3>(*this);
  else if (!form4_)
    form4_ = std::make_unique<TForm4>(*this, form1_->Data(), form1_->Separator());
  else if (!form5_)
    form5_ = std::make_unique<TForm5>(*this, form1_->Data(), form1_->Separator());
  else if (!form6_)
    form6_ = std::make_unique<TForm6>(*this, form1_->Data(), form1_->Separator());
  else if (!form7_)
    form7_ = std::make_unique<TForm7>(*this, form1_->Data(), form1_->Separator());
  else
    return false;
  return true;
}

Program::~Program() {
  // Secondary sheets first: they read the input sheet's record.
  form7_.reset();
  form6_.reset();
  form5_.reset();
  form4_.reset();
  form3_.reset();
  form2_.reset();
  form1_.reset();
}

QWidget& Program::Widget(Form form) const noexcept {
  QWidget* const forms[] = {form1_.get(), form2_.get(), form3_.get(), form4_.get(),
                            form5_.get(), form6_.get(), form7_.get()};
  return *forms[static_cast<int>(form) - static_cast<int>(Form::Form1)];
}

void Program::Show(Form form) {
  // A button pressed before the other sheets were made still finds its sheet.
  CreateSecondarySheets();
  Widget(form).show();
}

void Program::EndProgram() {
  if (end_) end_();
}

}  // namespace eco::desktop
