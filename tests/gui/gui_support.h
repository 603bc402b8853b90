// Shared by the GUI suites: a fresh program per test, the error reports it
// would have shown, lookups of controls by their names, the real error box
// driven without blocking, and environment changes undone at scope end.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/error_display.h"
#include "app/program.h"
#include "app/to_qstring.h"
#include "input/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"
#include "ui/Unit7.h"

namespace gui_test {

using eco::desktop::ToQString;

// One program, its error reports captured instead of shown in a modal box.
class Session {
 public:
  Session() {
    // The program's own font: sizes and fits are those the user sees.
    eco::desktop::PrepareApplication(*qApp);
    eco::desktop::SetErrorPresenter([this](const eco::desktop::ErrorReport& report) { reports.push_back(report); });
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
    QWidget* forms[] = {&p.Form1(), &p.Form2(), &p.Form3(), &p.Form4(), &p.Form5(), &p.Form6(), &p.Form7()};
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
inline QLineEdit* Edit(const QWidget& form, eco::ResultBox box) { return Edit(form, eco::BoxNumber(box)); }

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

// While it lives, waits for the modal message box, calls `read` with it as
// soon as it is up and presses its OK button, so a test can drive the real
// box without blocking. It stops looking at its deadline or when it goes out
// of scope, so it never outlives the test that made it.
class MessageBoxWatch {
 public:
  explicit MessageBoxWatch(std::function<void(QMessageBox&)> read,
                           std::chrono::milliseconds deadline = std::chrono::seconds(30))
      : read_(std::move(read)), deadline_(deadline) {
    poll_.setInterval(1);
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    poll_.start();
  }
  MessageBoxWatch(const MessageBoxWatch&) = delete;
  MessageBoxWatch& operator=(const MessageBoxWatch&) = delete;

  // The deadline passed before a box came up.
  bool Expired() const { return expired_; }

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
      if (deadline_.hasExpired()) {
        expired_ = true;
        poll_.stop();
      }
      return;
    }
    poll_.stop();
    read_(*box);
    // Unless the test has answered it itself.
    if (QAbstractButton* ok = box->button(QMessageBox::Ok); ok && box->isVisible()) ok->click();
  }

  std::function<void(QMessageBox&)> read_;
  QDeadlineTimer deadline_;
  QTimer poll_;
  bool expired_ = false;
};

// What a modal message box showed.
struct SeenBox {
  bool found = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Qt::TextFormat format = Qt::AutoText;
  Qt::TextFormat label_format = Qt::AutoText;  // of the label that shows the text
  QMessageBox::StandardButtons buttons;
  int button_count = 0;
  bool modal = false;
};

// Records the next modal box into `seen`, then presses its OK button.
inline MessageBoxWatch RecordNextBox(SeenBox& seen) {
  return MessageBoxWatch([&seen](QMessageBox& box) {
    seen.found = true;
    seen.title = box.windowTitle();
    seen.text = box.text();
    seen.icon = box.icon();
    seen.format = box.textFormat();
    if (auto* label = box.findChild<QLabel*>("qt_msgbox_label")) seen.label_format = label->textFormat();
    seen.buttons = box.standardButtons();
    seen.button_count = static_cast<int>(box.buttons().size());
    seen.modal = box.isModal();
  });
}

// Sets an environment variable, or removes it (no value), and at scope end
// puts back what was there and announces a locale change, so that a failed
// check cannot leave the next test with another user's regional settings.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, std::optional<QByteArray> value) : name_(name), saved_(Read(name)) {
    Write(value);
  }
  ~ScopedEnvironment() {
    Write(saved_);
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  static std::optional<QByteArray> Read(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    return qgetenv(name);
  }
  void Write(const std::optional<QByteArray>& value) const {
    if (value) {
      qputenv(name_, *value);
    } else {
      qunsetenv(name_);
    }
  }

  const char* name_;
  std::optional<QByteArray> saved_;
};

inline QStringList LabelTexts(const QWidget& form) {
  QStringList texts;
  for (const QLabel* label : form.findChildren<QLabel*>()) texts << label->text();
  return texts;
}

// The fixed texts of `form` as assistive tools meet them: the name of every
// static text in its accessibility tree, shown or hidden, in tree order.
inline QStringList AccessibleLabels(QWidget& form) {
  QStringList texts;
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
    if (node->role() == QAccessible::StaticText) texts << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i)
      if (QAccessibleInterface* child = node->child(i)) walk(child);
  };
  walk(QAccessible::queryAccessibleInterface(&form));
  return texts;
}

// The static text assistive tools announce as the label for `box`.
inline QAccessibleInterface* AccessibleCaptionOf(QWidget& box) {
  QAccessibleInterface* group = QAccessible::queryAccessibleInterface(box.parentWidget());
  QAccessibleInterface* target = QAccessible::queryAccessibleInterface(&box);
  for (int i = 0; i < group->childCount(); ++i) {
    QAccessibleInterface* child = group->child(i);
    if (!child || child->role() != QAccessible::StaticText) continue;
    for (const auto& [other, relation] : child->relations(QAccessible::Labelled))
      if (other == target) return child;
  }
  return nullptr;
}

// While in scope, hands the first visible modal dialog of type `Dialog`
// (a QFileDialog, say) to `act`, which answers it; Seen() tells whether one
// came up.
template <typename Dialog>
class ModalWatch {
 public:
  explicit ModalWatch(std::function<void(Dialog&)> act) : act_(std::move(act)) {
    poll_.setInterval(1);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      poll_.stop();
      seen_ = true;
      act_(*dialog);
    });
    poll_.start();
  }
  ModalWatch(const ModalWatch&) = delete;
  ModalWatch& operator=(const ModalWatch&) = delete;
  bool Seen() const { return seen_; }

 private:
  std::function<void(Dialog&)> act_;
  QTimer poll_;
  bool seen_ = false;
};

// The caption as the window manager gets it: Qt's "[*]" gone, or "*" in
// its place while the window is marked modified.
inline QString ShownCaption(QWidget& window) {
  window.winId();
  return window.windowHandle()->title();
}

// Shows the result sheet as its button would, the input sheet hidden.
inline eco::desktop::ResultSheet& ShowResultSheet(Session& s, eco::Sheet sheet) {
  auto& form = s.Sheet(ToQString(eco::SheetInfoOf(sheet).form));
  s.Input().hide();
  form.show();
  return form;
}

}  // namespace gui_test
