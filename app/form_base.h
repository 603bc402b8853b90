// What every sheet shares: the frame with only a close box, centring on the
// screen at every show, and controls named like the sheet's own controls.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QCloseEvent;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace eco::desktop {

// The width `box` needs to show the widest of `texts` whole, in its font
// and style; never less than `at_least`.
int WidthToShow(const QLineEdit& box, const QStringList& texts, int at_least);
// Assistive tools see every sheet as a dialog named by its caption, the
// error box as a modal alert, and read-only boxes as not editable. Once,
// before the first window is made.
void InstallAccessibleRoles();

// Message boxes and file dialogs get the sheets' frame rules (only a
// close box), and closing a modal one leaves the box that gets the focus
// back ready to be typed over. Once, from PrepareApplication.
void InstallDialogRules();
// The focused box of `window`, if it takes typing, with its whole text
// selected, as a Tab into it leaves it: typing replaces rather than appends.
void SelectForTyping(QWidget& window);

// A disabled box whose text is still to be read (results, totals): its
// text drawn in the normal text colour instead of the faint disabled grey.
void KeepTextReadable(QLineEdit& box);
// The texts of `length` characters, one per decimal digit ("000…", "111…").
QStringList DigitRuns(int length);

class FormBase : public QWidget {
  Q_OBJECT

 public:
  FormBase(const QString& form_name, const QString& caption);

  void setVisible(bool visible) override;

  // The close event's handler (close box, system menu, Alt+F4); the
  // window is hidden afterwards, the default for every sheet.
  virtual void FormClose() {}

  // Labels have no names of their own; they are numbered Label1, Label2, ...
  // in the order they are made.
  QLabel* NewLabel(const QString& text, QWidget* parent, bool bold = false);
  QPushButton* NewButton(int number, const QString& caption, QWidget* parent);
  QGroupBox* NewGroupBox(int number, const QString& title, QWidget* parent);

 protected:
  // The control that takes the focus each time the sheet is shown.
  void SetFirstControl(QWidget* control) { first_control_ = control; }
  // Escape closes the sheet as its close box does (not the main window).
  void CloseOnEscape() { close_on_escape_ = true; }
  // A fixed frame around the laid-out contents, never smaller than `client`.
  void FixSize(QSize client);
  // A resizable frame that starts at `client` and cannot clip the contents.
  void InitialSize(QSize client);

  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CentreOnScreen();
  void Tighten();
  // `size`, or where it does not fit the screen the contents put in a
  // scrolling box and the size that fits.
  QSize ScrollIfTooLarge(QSize size);

  int labels_ = 0;
  QWidget* first_control_ = nullptr;
  bool close_on_escape_ = false;
  bool resizable_ = false;
};

}  // namespace eco::desktop
