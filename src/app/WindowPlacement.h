#pragma once
// Where a top-level window goes when it is placed from a stored position.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace mrv {

// stored: where the top-left corner of the window's frame is to go, any two
// 32-bit values as config.ini may hold them; frame: the size of the window with
// its frame; titleHeight: the height of its title bar. The stored position
// stands when some part of the title bar is on one of the screens (there the
// user can take hold of the window); otherwise the window is centred on the
// primary screen.
QPoint VisiblePosition(QPoint stored, QSize frame, int titleHeight, const QList<QRect>& screens, const QRect& primary);

}  // namespace mrv
