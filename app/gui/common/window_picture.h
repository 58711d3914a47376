// A window's picture as a user sees it at a desktop: its contents under a
// drawn title bar holding its caption. Without a window manager (offscreen,
// in the pictures of the documentation) there is no title bar to grab.
#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

namespace kestra {

/// The caption a window manager shows for `window`: its title with the
/// modified mark "[*]" written "*" while the window is modified and left
/// out otherwise.
QString ShownCaption(const QWidget& window);

/// `window`'s contents (after pending events) under a 30-pixel title bar
/// with ShownCaption(window).
QPixmap WindowPicture(QWidget& window);

}  // namespace kestra
