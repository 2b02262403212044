#include "app/WindowPlacement.h"

namespace mrv {

QPoint VisiblePosition(const QRect& frame, int titleHeight, const QList<QRect>& screens, const QRect& primary) {
    const QRect titleBar(frame.topLeft(), QSize(frame.width(), titleHeight > 0 ? titleHeight : 1));
    for (const QRect& screen : screens)
        if (screen.intersects(titleBar)) return frame.topLeft();
    QRect centred(QPoint(), frame.size());
    centred.moveCenter(primary.center());
    return centred.topLeft();
}

}  // namespace mrv
