// The user's guide in a window of its own: the HTML made from docs/guide.md
// at build time, with its pictures, installed beside the program's other
// documents.
#pragma once

#include <QString>

#include "app/form_base.h"

class QTextBrowser;

namespace eco::desktop {

// Where the guide is: share/doc/ecocalc/guide.html beside the bin folder the
// program runs from (/usr/bin gives /usr/share/doc/ecocalc/guide.html; a
// build tree holds the same layout).
QString GuideFile();

class HelpWindow : public FormBase {
  Q_OBJECT

 public:
  // Throws when the guide is not there, naming the file.
  explicit HelpWindow(const QString& guide);
  QTextBrowser& Browser() const noexcept { return *browser_; }

 private:
  QTextBrowser* browser_ = nullptr;
};

}  // namespace eco::desktop
