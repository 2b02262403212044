#include "app/Glyphs.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace mrv {

QIcon glyphIcon(Glyph g, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPen pen(QColor(60, 60, 60), s / 12.0);
    p.setPen(pen);
    switch (g) {
    case Glyph::Idle:
        p.setBrush(QColor(110, 130, 160));
        p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
        p.setPen(QPen(Qt::white, s / 8.0));
        p.drawLine(QPointF(s * 0.3, s * 0.7), QPointF(s * 0.3, s * 0.3));
        p.drawLine(QPointF(s * 0.3, s * 0.3), QPointF(s * 0.5, s * 0.55));
        p.drawLine(QPointF(s * 0.5, s * 0.55), QPointF(s * 0.7, s * 0.3));
        p.drawLine(QPointF(s * 0.7, s * 0.3), QPointF(s * 0.7, s * 0.7));
        break;
    case Glyph::Play: {
        p.setBrush(QColor(40, 160, 60));
        QPainterPath path;
        path.moveTo(s * 0.2, s * 0.1);
        path.lineTo(s * 0.9, s * 0.5);
        path.lineTo(s * 0.2, s * 0.9);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case Glyph::Record:
        p.setBrush(QColor(210, 40, 40));
        p.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76));
        break;
    case Glyph::Stop:
        p.setBrush(QColor(70, 70, 90));
        p.drawRect(QRectF(s * 0.18, s * 0.18, s * 0.64, s * 0.64));
        break;
    case Glyph::Open:
        p.setBrush(QColor(235, 190, 80));
        p.drawRect(QRectF(s * 0.08, s * 0.3, s * 0.84, s * 0.55));
        p.drawRect(QRectF(s * 0.08, s * 0.18, s * 0.35, s * 0.14));
        break;
    case Glyph::Save:
        p.setBrush(QColor(70, 110, 190));
        p.drawRect(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.3, s * 0.12, s * 0.4, s * 0.28));
        break;
    case Glyph::Edit:
        p.setBrush(QColor(250, 250, 240));
        p.drawRect(QRectF(s * 0.15, s * 0.08, s * 0.62, s * 0.84));
        p.drawLine(QPointF(s * 0.27, s * 0.3), QPointF(s * 0.65, s * 0.3));
        p.drawLine(QPointF(s * 0.27, s * 0.5), QPointF(s * 0.65, s * 0.5));
        p.drawLine(QPointF(s * 0.27, s * 0.7), QPointF(s * 0.55, s * 0.7));
        break;
    case Glyph::Log:
        p.setBrush(QColor(230, 230, 230));
        p.drawRect(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
        p.setPen(QPen(QColor(40, 120, 40), s / 10.0));
        p.drawLine(QPointF(s * 0.22, s * 0.32), QPointF(s * 0.45, s * 0.32));
        p.drawLine(QPointF(s * 0.22, s * 0.52), QPointF(s * 0.75, s * 0.52));
        p.drawLine(QPointF(s * 0.22, s * 0.72), QPointF(s * 0.62, s * 0.72));
        break;
    case Glyph::Clock:
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
        p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.5, s * 0.22));
        p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.72, s * 0.6));
        break;
    case Glyph::Gear:
        p.setBrush(QColor(150, 150, 160));
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(s / 2, s / 2);
            p.rotate(i * 45);
            p.drawRect(QRectF(-s * 0.08, -s * 0.46, s * 0.16, s * 0.2));
            p.restore();
        }
        p.drawEllipse(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(s * 0.38, s * 0.38, s * 0.24, s * 0.24));
        break;
    case Glyph::Help: {
        p.setBrush(QColor(60, 120, 200));
        p.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84));
        QFont f;
        f.setPixelSize(size * 3 / 4);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, "?");
        break;
    }
    case Glyph::Logo:
        p.setBrush(QColor(90, 60, 140));
        p.drawRoundedRect(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9), s * 0.2, s * 0.2);
        p.setPen(QPen(Qt::white, s / 9.0));
        p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.5, s * 0.8));
        p.drawLine(QPointF(s * 0.25, s * 0.45), QPointF(s * 0.75, s * 0.45));
        break;
    }
    return QIcon(pm);
}

}  // namespace mrv
