#pragma once
// Where a top-level window goes when it is placed from a stored position.
#include <QList>
#include <QPoint>
#include <QRect>

namespace mrv {

// frame: the window with its frame, its top-left at the stored position;
// titleHeight: the height of its title bar. The stored position stands when some
// part of the title bar is on one of the screens (there the user can take hold of
// the window); otherwise the window is centred on the primary screen.
QPoint VisiblePosition(const QRect& frame, int titleHeight, const QList<QRect>& screens, const QRect& primary);

}  // namespace mrv
