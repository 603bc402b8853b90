/*
 * Locates the HTML guide relative to the executable and shows it in a resizable sheet filled by a
 * single text browser.
 */
#include "app/help_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

namespace eco::desktop {

QString GuideFile() {
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/ecocalc/guide.html"));
}

HelpWindow::HelpWindow(const QString& guide)
    : FormBase(QStringLiteral("HelpWindow"), QStringLiteral("Руководство пользователя")) {
  // Checked before any child is made, since QTextBrowser itself would not throw for a missing
  // file; a directory is refused too.
  if (!QFileInfo(guide).isFile())
    throw std::runtime_error(QStringLiteral("Руководство пользователя не открыто: файла «%1» нет")
                                 .arg(QDir::toNativeSeparators(guide))
                                 .toStdString());
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("Guide"));
  // Links to the web open in the desktop's browser, not in this window.
  browser_->setOpenExternalLinks(true);
  browser_->setSource(QUrl::fromLocalFile(QFileInfo(guide).absoluteFilePath()));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browser_);
  SetFirstControl(browser_);
  CloseOnEscape();
  // Comes last: the size hint is taken from the finished layout, which moves into a scroll area if
  // 820 by 640 exceeds the screen's room.
  InitialSize(QSize(820, 640));
}

}  // namespace eco::desktop
