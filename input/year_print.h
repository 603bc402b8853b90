// «Отчет за год…» (Ctrl+Shift+P) on the input sheet: the user picks two to
// four quarter files, sees whose year and which quarters were found, may
// add the same quarters of the year before, and writes the year's report
// (PDF, XLSX or HTML). Refusals (files that are no period, quarters that
// are not one year) throw, for the error box.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "app/conversions.h"

class QWidget;

namespace eco::desktop {

// The quarter files the user picks; empty when they give up. By default an
// open dialog for several *.ecocalc files. Tests install their own; an
// empty function restores the dialog.
using QuarterFilesChooser = std::function<QStringList(QWidget* parent, const QString& title)>;
void SetQuarterFilesChooser(QuarterFilesChooser chooser);

enum class YearAnswer { Write, Compare, Cancel };
// Shown what was found ("ООО «Ромашка», ИНН …, 2026 год, 1, 2, 3, 4 кв.");
// by default a box with «Записать отчет…», «Сравнить с прошлым годом…»
// and «Отмена». Replaceable like the chooser.
using YearQuestion = std::function<YearAnswer(QWidget* parent, const QString& found, bool compared)>;
void SetYearQuestion(YearQuestion question);

// The whole dialogue; `separator` is the one the report's texts use and
// the one a file without a separator line was typed with.
void WriteYearReport(QWidget* parent, eco::DecimalSeparator separator);

}  // namespace eco::desktop
