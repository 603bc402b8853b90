// The picture on every copy button: two overlapping pages, 15 by 13 pixels.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace eco::desktop {

inline constexpr int kCopyPictureWidth = 15;
inline constexpr int kCopyPictureHeight = 13;

QPixmap CopyPicture();
// One icon shared by all copy buttons.
const QIcon& CopyIcon();

}  // namespace eco::desktop
