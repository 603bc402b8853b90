#include "app/error_display.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "app/conversions.h"
#include "app/error_text.h"

namespace eco::desktop {
namespace {

ErrorPresenter& Presenter() {
  static ErrorPresenter presenter;
  return presenter;
}

// A message quoting a huge paste would take seconds to lay out and fill
// the screen; the box shows each line's beginning and end around an
// ellipsis, with blanks so that the two halves may wrap (a message of
// several lines keeps every line's point). Reports keep the whole text.
QString LineForTheBox(const QString& text) {
  constexpr qsizetype kKeep = 100;
  if (text.size() <= 2 * kKeep) return text;
  qsizetype head = kKeep;
  qsizetype tail = kKeep;
  // Never split a surrogate pair.
  if (text.at(head - 1).isHighSurrogate()) --head;
  if (text.at(text.size() - tail).isLowSurrogate()) --tail;
  return text.left(head) + QStringLiteral(" \u2026 ") + text.right(tail);
}

QString TextForTheBox(const QString& text) {
  constexpr qsizetype kMostLines = 8;
  QStringList lines = text.split(QLatin1Char('\n'));
  if (lines.size() > kMostLines) {
    lines = lines.mid(0, kMostLines);
    lines.append(QStringLiteral("\u2026"));
  }
  for (QString& line : lines) line = LineForTheBox(line);
  return lines.join(QLatin1Char('\n'));
}

void ShowModalBox(const ErrorReport& report) {
  QMessageBox box(QMessageBox::Critical, report.title, TextForTheBox(report.text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setObjectName(QStringLiteral("ErrorBox"));
  // The message quotes what the user typed; it must never be read as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void Present(const ErrorReport& report) {
  if (Presenter()) {
    Presenter()(report);
  } else {
    ShowModalBox(report);
  }
}

void PresentLater(ErrorReport report, std::function<void()> after) {
  QTimer::singleShot(0, qApp, [report = std::move(report), after = std::move(after)] {
    try {
      Present(report);
      if (after) after();
    } catch (...) {
    }
  });
}

// Eats the rest of the click that moved the focus, then shows the report.
class ClickSwallower : public QObject {
 public:
  ClickSwallower(ErrorReport report, std::function<void()> after)
      : QObject(qApp), report_(std::move(report)), after_(std::move(after)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: return true;
      case QEvent::MouseButtonRelease: Finish(); return true;
      case QEvent::KeyPress:
      case QEvent::Wheel: Finish(); return false;
      default: return false;
    }
  }

 private:
  void Finish() {
    qApp->removeEventFilter(this);
    PresentLater(std::move(report_), std::move(after_));
    deleteLater();
  }

  ErrorReport report_;
  std::function<void()> after_;
};

}  // namespace

QString ApplicationTitle(const QString& executable_path) {
  QString name = QFileInfo(executable_path).fileName();
  const qsizetype stop = name.indexOf(QLatin1Char('.'));
  if (stop >= 0) name.truncate(stop);
  if (name.isEmpty()) return name;
  // The first letter stays as it is; only the others are lowered.
  return name.left(1) + name.mid(1).toLower();
}

QString ApplicationTitle() { return ApplicationTitle(QCoreApplication::applicationFilePath()); }

ErrorReport ReportFor(const std::exception& error) {
  // An engine message may hold a NUL the user typed; what() would stop there.
  const auto* engine = dynamic_cast<const eco::EngineError*>(&error);
  const std::string message = engine != nullptr ? engine->Message() : std::string(error.what());
  return {ApplicationTitle(), QString::fromStdString(eco::DisplayMessage(message))};
}

void SetErrorPresenter(ErrorPresenter presenter) { Presenter() = std::move(presenter); }

void ShowError(const std::exception& error) noexcept {
  try {
    Present(ReportFor(error));
  } catch (...) {
    // Nothing may leave a handler; a failing error box has nowhere to go.
  }
}

void ShowErrorAfterFocusChange(const std::exception& error, bool by_mouse, std::function<void()> after) noexcept {
  try {
    ErrorReport report = ReportFor(error);
    if (by_mouse) {
      new ClickSwallower(std::move(report), std::move(after));
    } else {
      PresentLater(std::move(report), std::move(after));
    }
  } catch (...) {
  }
}

}  // namespace eco::desktop
