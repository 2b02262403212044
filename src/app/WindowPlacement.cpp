#include "app/WindowPlacement.h"

#include <cstdint>

namespace mrv {

QPoint VisiblePosition(QPoint stored, QSize frame, int titleHeight, const QList<QRect>& screens, const QRect& primary) {
    // In 64 bits: a corner near the ends of the 32-bit range puts the far
    // edges beyond them.
    const int64_t left = stored.x(), top = stored.y();
    const int64_t right = left + (frame.width() > 0 ? frame.width() : 1);
    const int64_t bottom = top + (titleHeight > 0 ? titleHeight : 1);
    for (const QRect& screen : screens) {
        const int64_t sLeft = screen.x(), sTop = screen.y();
        const int64_t sRight = sLeft + screen.width(), sBottom = sTop + screen.height();
        if (left < sRight && sLeft < right && top < sBottom && sTop < bottom) return stored;
    }
    QRect centred(QPoint(), frame);
    centred.moveCenter(primary.center());
    return centred.topLeft();
}

}  // namespace mrv
