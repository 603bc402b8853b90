// The error box that ends a failed handler, and the application title it
// carries. Every handler runs through RunHandler, so no exception ever
// reaches Qt's event loop.
#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace eco::desktop {

struct ErrorReport {
  QString title;  // the application title
  QString text;  // the message with its full stop, shown as plain text
};

// "/usr/bin/ecocalc" gives "ecocalc", "C:/ECOCALC.EXE" "Ecocalc": the file
// name without directory, cut at its first full stop, every letter after the
// first lower-cased, the first as it is.
QString ApplicationTitle(const QString& executable_path);
// The title of the running program.
QString ApplicationTitle();

ErrorReport ReportFor(const std::exception& error);

// Where reports go; by default a modal box with the stop icon and one OK
// button. Tests install their own; an empty function restores the box.
using ErrorPresenter = std::function<void(const ErrorReport&)>;
void SetErrorPresenter(ErrorPresenter presenter);

// Shows the report now, in a modal box unless a presenter is installed.
void ShowError(const std::exception& error) noexcept;

// For failures inside a focus change: shows the report once the event that
// moved the focus is over, then runs `after` (where the focus goes next).
// A mouse click that moved the focus is swallowed, so the clicked button
// does not act on a group that is not in order.
void ShowErrorAfterFocusChange(const std::exception& error, bool by_mouse, std::function<void()> after = {}) noexcept;

template <typename Handler>
void RunHandler(Handler&& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

}  // namespace eco::desktop
