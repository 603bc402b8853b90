// What assistive tools read: unique meaningful names, roles and states of
// boxes, copy buttons and windows, and the error box as a modal alert.
#include <QAccessible>
#include <QMessageBox>

#include <set>

#include "gui_support.h"

using gui_test::Child;
using gui_test::Edit;
using gui_test::Session;
using gui_test::ToQString;

namespace {

// Qt keeps the returned interface in its own cache and owns it, so callers read from it and must
// not delete it.
QAccessibleInterface* Access(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

QString NameOf(QObject* object) { return Access(object)->text(QAccessible::Name); }

}  // namespace

// Each check reads the program through Qt's accessibility interfaces instead of the widgets' own
// getters, so it sees what a screen reader would be told. Every test that needs the forms builds
// its own Session, and none of them has to show a window.
class Accessibility : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // QtTest runs this slot once before the first test, so no test depends on an assistive tool
  // being attached to switch accessibility on.
  void initTestCase() { QAccessible::setActive(true); }

  void inputBoxNamesAreUnique() {
    Session s;
    std::set<QString> names;
    for (QLineEdit* box : s.Input().findChildren<QLineEdit*>()) {
      // The sheet is never shown here, so isVisible() would be false for every box and the loop
      // would check nothing. isVisibleTo() asks whether the box would appear if the sheet were
      // shown.
      if (!box->isVisibleTo(&s.Input())) continue;
      const QString name = NameOf(box);
      QVERIFY2(!name.isEmpty(), qPrintable(box->objectName()));
      // insert() reports false in `second` when an earlier box already has the name.
      QVERIFY2(names.insert(name).second, qPrintable(box->objectName() + ": " + name));
    }
  }

  // A caption broken over two lines is announced with a space: Edit10's "израсходовано\nпропана"
  // becomes "израсходовано пропана". A mileage box puts its vehicle's caption first, so that the
  // repeated "пробег" stays unique.
  void inputBoxNames_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("name");
    QTest::newRow("worked days") << 13 << "Колличество отработанных дней";
    QTest::newRow("propane, two lines") << 10 << "израсходовано пропана";
    QTest::newRow("petrol truck mileage") << 48 << "грузовые бензиновые, пробег";
    QTest::newRow("other machine mileage") << 54 << "прочая техника, пробег";
    QTest::newRow("wood machine hours") << 37 << "Количество станков по деревообрабтке, сумарное время работы";
    QTest::newRow("metal machine hours") << 38 << "Количество станков по металлообработке, сумарное время работы";
    QTest::newRow("vehicle count") << 41 << "грузовые бензиновые";
  }
  void inputBoxNames() {
    QFETCH(int, box);
    QFETCH(QString, name);
    Session s;
    QCOMPARE(NameOf(Edit(s.Input(), box)), name);
    QCOMPARE(Access(Edit(s.Input(), box))->role(), QAccessible::EditableText);
    QVERIFY(Access(Edit(s.Input(), box))->state().editable);
  }

  void totalsAreReadOnly_data() {
    QTest::addColumn<int>("box");
    QTest::newRow("area") << 15;
    QTest::newRow("vehicles") << 39;
    QTest::newRow("mileage") << 40;
  }
  // Read-only and editable are separate state flags, so one does not prove the other. A total must
  // also stay out of reach of the keyboard.
  void totalsAreReadOnly() {
    QFETCH(int, box);
    Session s;
    const QAccessible::State state = Access(Edit(s.Input(), box))->state();
    QVERIFY(state.readOnly);
    QVERIFY(!state.editable);
    QVERIFY(state.disabled);
    QVERIFY(!state.focusable);
  }

  // Box and button have separate columns because their numbers can differ: on Form7, Edit16 is
  // copied by SpeedButton13.
  void resultBoxesAndCopyButtons_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("name");
    QTest::newRow("air, first row") << "Form4" << 1 << 1 << "301 Азот окислы (в пересчете на диоксид азота)";
    QTest::newRow("air, two name lines") << "Form4" << 5 << 5
                                         << "342 ФТОРИСТЫЕ СОЕДИНЕНИЯ (фтористый водород, четырехфтористый кремний)";
    QTest::newRow("waste, code of 13 digits") << "Form7" << 16 << 13 << "3533010013011 Ртутные лампы, люминесцентные";
    QTest::newRow("terrain") << "Form5" << 7 << 7 << "1 Аммоний-ион (NH+)";
  }
  void resultBoxesAndCopyButtons() {
    QFETCH(QString, form);
    QFETCH(int, box);
    QFETCH(int, button);
    QFETCH(QString, name);
    Session s;
    QWidget& sheet = s.Form(form);
    QAccessibleInterface* result = Access(Edit(sheet, box));
    QCOMPARE(result->text(QAccessible::Name), name);
    QVERIFY(result->state().readOnly);
    QVERIFY(!result->state().editable);
    auto* copy = Child<QToolButton>(sheet, QStringLiteral("SpeedButton%1").arg(button));
    QCOMPARE(copy->toolTip(), QStringLiteral("Копировать: ") + name);
    QCOMPARE(NameOf(copy), QStringLiteral("Копировать: ") + name);
    QCOMPARE(Access(copy)->role(), QAccessible::Button);
  }

  // Boxes and copy buttons of a form share one set, so a button that merely repeated its box's
  // name would fail. The set starts empty for each form, so two forms may use the same name.
  void everyResultNameIsUnique() {
    Session s;
    for (const char* form : {"Form2", "Form4", "Form5", "Form6", "Form7"}) {
      std::set<QString> names;
      for (QWidget* control : s.Form(QLatin1String(form)).findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(control) && !qobject_cast<QToolButton*>(control)) continue;
        QVERIFY2(names.insert(NameOf(control)).second, qPrintable(control->objectName()));
      }
    }
  }

  void windowsAreDialogsNamedByTheirCaptions_data() {
    QTest::addColumn<QString>("form");
    for (const char* form : {"Form1", "Form2", "Form3", "Form4", "Form5", "Form6", "Form7"})
      QTest::newRow(form) << form;
  }
  void windowsAreDialogsNamedByTheirCaptions() {
    QFETCH(QString, form);
    Session s;
    QWidget& sheet = s.Form(form);
    QCOMPARE(Access(&sheet)->role(), QAccessible::Dialog);
    QCOMPARE(NameOf(&sheet), sheet.windowTitle());
  }

  void errorBoxIsAModalAlert() {
    eco::desktop::SetErrorPresenter({});
    QAccessible::Role role = QAccessible::NoRole;
    bool modal = false;
    QString name;
    // The watch has to be polling before ShowError is called, because it is what answers the modal
    // box. It copies the values out while the box is still up.
    gui_test::MessageBoxWatch watch([&](QMessageBox& box) {
      QAccessibleInterface* access = Access(&box);
      role = access->role();
      modal = access->state().modal;
      name = access->text(QAccessible::Name);
    });
    eco::desktop::ShowError(eco::EConvertError("'x' is not a valid integer value"));
    QVERIFY(!watch.Expired());
    // Expired() alone does not prove that a box came up. The role does, since it starts as NoRole
    // and only the watch changes it.
    QCOMPARE(role, QAccessible::AlertMessage);
    QVERIFY(modal);
    // The box is named by its title, which comes from the executable's name, so renaming this test
    // program changes the expected text.
    QCOMPARE(name, QStringLiteral("tst_accessibility"));
  }
};

QTEST_MAIN(Accessibility)
#include "tst_accessibility.moc"
