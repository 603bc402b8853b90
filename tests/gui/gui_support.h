// Shared by the GUI suites: a fresh program per test, the error reports it
// would have shown, and lookups of controls by their names.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "app/error_display.h"
#include "app/program.h"
#include "input/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"
#include "ui/Unit7.h"

namespace gui_test {

inline QString Q(std::string_view text) { return QString::fromUtf8(text.data(), text.size()); }

// One program, its error reports captured instead of shown in a modal box.
class Session {
 public:
  Session() {
    eco::desktop::SetErrorPresenter(
        [this](const eco::desktop::ErrorReport& report) { reports.push_back(report); });
    program = std::make_unique<eco::desktop::Program>();
    program->SetEndAction([this] { ++ends; });
  }
  ~Session() {
    program.reset();
    eco::desktop::SetErrorPresenter({});
  }

  eco::desktop::TForm1& Input() const { return program->Form1(); }

  QWidget& Form(const QString& name) const {
    eco::desktop::Program& p = *program;
    QWidget* forms[] = {&p.Form1(), &p.Form2(), &p.Form3(), &p.Form4(),
                        &p.Form5(), &p.Form6(), &p.Form7()};
    for (QWidget* form : forms)
      if (form->objectName() == name) return *form;
    qFatal("no form %s", qPrintable(name));
  }

  eco::desktop::ResultSheet& Sheet(const QString& name) const {
    return *static_cast<eco::desktop::ResultSheet*>(&Form(name));
  }

  // The names of the program's visible windows.
  QStringList VisibleForms() const {
    QStringList names;
    for (const char* name : {"Form1", "Form2", "Form3", "Form4", "Form5", "Form6", "Form7"})
      if (Form(QLatin1String(name)).isVisible()) names << QLatin1String(name);
    return names;
  }

  // Shows the input sheet and waits until it takes keyboard input.
  bool ShowInput() const {
    Input().show();
    return QTest::qWaitForWindowActive(&Input());
  }

  std::unique_ptr<eco::desktop::Program> program;
  std::vector<eco::desktop::ErrorReport> reports;
  int ends = 0;
};

template <typename T>
T* Child(const QWidget& form, const QString& name) {
  return form.findChild<T*>(name);
}

inline QLineEdit* Edit(const QWidget& form, int number) {
  return Child<QLineEdit>(form, QStringLiteral("Edit%1").arg(number));
}

// Types into an input box as the user would; the record follows the box.
inline void Type(QLineEdit* box, const QString& text) {
  box->setFocus(Qt::OtherFocusReason);
  box->selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(box, Qt::Key_Delete);
  } else {
    QTest::keyClicks(box, text);
  }
}

// Calls `read` with the modal message box as soon as it is up, then presses
// its OK button, so a test can drive the real box without blocking.
inline void OnNextMessageBox(std::function<void(QMessageBox&)> read) {
  QTimer::singleShot(1, [read = std::move(read)] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
      OnNextMessageBox(read);
      return;
    }
    read(*box);
    box->button(QMessageBox::Ok)->click();
  });
}

inline QStringList LabelTexts(const QWidget& form) {
  QStringList texts;
  for (const QLabel* label : form.findChildren<QLabel*>()) texts << label->text();
  return texts;
}

}  // namespace gui_test
