/*
 * Serves small pictures from one list that is built on the first request and kept for the rest of
 * the run. BuildList fills each place with a dot, then puts drawn shapes and scaled tiles over the
 * places that have names. NavigationImage checks the index and hands out a picture, NavigationIcon
 * wraps it for buttons and trees, and LocationIcon only picks an index, which the caller passes to
 * either.
 */
#include "widgets/navigationimages.h"

#include <QList>
#include <QPainter>
#include <QPainterPath>

// The tiles are compiled into the static core library; this keeps them linked in.
static void InitTilePictures() { Q_INIT_RESOURCE(pictures); }

namespace {
constexpr int cSize = 16;

QImage Blank() {
    QImage image(cSize, cSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A tile that cannot be loaded gives a transparent picture instead of a null one, so its place in
// the list stays usable. Scaling keeps the proportions: a 32 by 32 tile becomes 16 by 16.
QImage FromTile(const QString& APath) {
    QImage tile(APath);
    if (tile.isNull())
        return Blank();
    return tile.scaled(cSize, cSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The number is padded to three digits, so tile 8 is read from 008.png.
QImage Terrain(int ATile) {
    return FromTile(QStringLiteral(":/tiles/terrain/%1.png").arg(ATile, 3, 10, QLatin1Char('0')));
}

template <class Draw>
QImage Drawn(Draw ADraw) {
    QImage image = Blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    ADraw(painter);
    return image;
}

QImage Dot() {
    return Drawn([](QPainter& P) {
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(0x90, 0x90, 0x90));
        P.drawEllipse(QPointF(8, 8), 3, 3);
    });
}

QImage Warning(const QColor& AEdge, const QColor& AFill) {
    return Drawn([AEdge, AFill](QPainter& P) {
        QPainterPath triangle;
        triangle.moveTo(8, 1);
        triangle.lineTo(15, 14);
        triangle.lineTo(1, 14);
        triangle.closeSubpath();
        P.setPen(QPen(AEdge, 1));
        P.setBrush(AFill);
        P.drawPath(triangle);
        P.setPen(QPen(Qt::white, 2));
        // The stroke stops at 9.5 and the point sits at 12, which leaves the gap of an exclamation
        // mark.
        P.drawLine(QPointF(8, 5), QPointF(8, 9.5));
        P.drawPoint(QPointF(8, 12));
    });
}

QImage Tick() {
    return Drawn([](QPainter& P) {
        P.setPen(QPen(QColor(0x20, 0xA0, 0x40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        P.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
    });
}

QImage Globe() {
    return Drawn([](QPainter& P) {
        P.setPen(QPen(QColor(0x10, 0x40, 0x80), 1));
        P.setBrush(QColor(0x40, 0x90, 0xE0));
        P.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        P.setBrush(QColor(0x40, 0xA0, 0x40));
        P.setPen(Qt::NoPen);
        P.drawEllipse(QPointF(6, 6), 3, 2.2);
        P.drawEllipse(QPointF(10, 10.5), 2.5, 2);
    });
}

QImage Scroll(const QColor& ASeal) {
    return Drawn([ASeal](QPainter& P) {
        P.setPen(QPen(QColor(0x70, 0x50, 0x20), 1));
        P.setBrush(QColor(0xF0, 0xE0, 0xB0));
        P.drawRect(QRectF(3, 2, 10, 12));
        P.drawLine(QPointF(5, 5), QPointF(11, 5));
        P.drawLine(QPointF(5, 8), QPointF(11, 8));
        P.setPen(Qt::NoPen);
        P.setBrush(ASeal);
        P.drawEllipse(QPointF(10, 11.5), 2, 2);
    });
}

QImage Gem() {
    return Drawn([](QPainter& P) {
        QPainterPath gem;
        gem.moveTo(4, 5);
        gem.lineTo(12, 5);
        gem.lineTo(14, 7);
        gem.lineTo(8, 14);
        gem.lineTo(2, 7);
        gem.closeSubpath();
        P.setPen(QPen(QColor(0x60, 0x00, 0x80), 1));
        P.setBrush(QColor(0xB0, 0x50, 0xF0));
        P.drawPath(gem);
    });
}

// Two arrows chasing each other round: make it again.
QImage Renew() {
    return Drawn([](QPainter& P) {
        const QColor arrow(0x20, 0x70, 0x30);
        P.setPen(QPen(arrow, 2, Qt::SolidLine, Qt::RoundCap));
        P.setBrush(Qt::NoBrush);
        const QRectF ring(3, 3, 10, 10);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // arcs run from 20 to 160 and from 200 to 340 degrees, which leaves a 40 degree gap on the
        // left and on the right for the arrowheads.
        P.drawArc(ring, 20 * 16, 140 * 16);
        P.drawArc(ring, 200 * 16, 140 * 16);
        P.setPen(Qt::NoPen);
        P.setBrush(arrow);
        P.drawPolygon(QPolygonF({QPointF(1.5, 7), QPointF(6, 7), QPointF(3.5, 10.5)}));
        P.drawPolygon(QPolygonF({QPointF(14.5, 9), QPointF(10, 9), QPointF(12.5, 5.5)}));
    });
}

QList<QImage> BuildList() {
    // The resources have to be registered before the first tile is read, or the tiles could come
    // out transparent.
    InitTilePictures();
    QList<QImage> list;
    const QImage dot = Dot();
    // Filling every place first lets the lines below assign by index in any order. Names that
    // share a number share the picture: niStepFailed shows the red warning of niRepeatedID,
    // niMakePortrait the terrain tile of niWilderness.
    for (int i = 0; i < niCount; ++i)
        list << dot;
    list[niAdventure] = Globe();
    list[niOtherLocation] = Terrain(8);
    list[niRepeatedID] = Warning(QColor(0x80, 0, 0), QColor(0xE0, 0x20, 0x20));
    list[niCaution] = Warning(QColor(0x80, 0x60, 0), QColor(0xF0, 0xB0, 0x20));
    list[niStepDone] = Tick();
    list[niNewPortrait] = Renew();
    list[niChest] = Terrain(9);
    list[niWilderness] = Terrain(1);
    list[niQuestItem] = Gem();
    list[niNPC] = FromTile(QStringLiteral(":/tiles/citizens/000.png"));
    list[niMonster] = FromTile(QStringLiteral(":/tiles/monsters/000.png"));
    list[niKeep] = Terrain(4);
    list[niVillage] = Terrain(5);
    list[niDungeon] = Terrain(6);
    list[niRuin] = Terrain(11);
    list[niShrine] = Terrain(10);
    list[niQuests] = Scroll(QColor(0x20, 0x60, 0xC0));
    list[niQuest] = Scroll(QColor(0xC0, 0x20, 0x20));
    list[niDungeonFloor] = Terrain(15);
    return list;
}

const QList<QImage>& List() {
    static const QList<QImage> list = BuildList();
    return list;
}
} // namespace

// Valid indices run from 0 to 55; -1 or 56 gives a null image, which NavigationIcon turns into an
// empty icon.
QImage NavigationImage(int AIndex) { return AIndex >= 0 && AIndex < List().size() ? List()[AIndex] : QImage(); }

QIcon NavigationIcon(int AIndex) {
    const QImage image = NavigationImage(AIndex);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

TNavigationImage LocationIcon(TLocationType AType) {
    switch (AType) {
    case ltWilderness: return niWilderness;
    case ltTown: return niVillage;
    case ltCastle: return niKeep;
    case ltDungeon: return niDungeon;
    case ltRuin: return niRuin;
    case ltShrine: return niShrine;
    case ltDungeonFloor: return niDungeonFloor;
    // A kind without a case of its own gets the general location picture.
    default: return niOtherLocation;
    }
}
