// The wilderness engine's camera, sight and drawing.
#include "engines/enginehost.h"
#include "engines/gamescreen.h"
#include "engines/outdoorengine.h"
#include "engines/transparentpng.h"
#include "storage/datamodule.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/location.h"
#include "world/party.h"

#include <QPainter>
#include <QRegion>
#include <cstdlib>

namespace {
// The terrain that DrawMap blacks out when its neighbours hide it. Other ground, such as grass in
// a ring of forest, stays drawn.
bool IsPlaceOrCover(int Code) {
    return Code == ttForest || Code == ttMountain || Code == ttCastle || Code == ttTown || Code == ttDungeon ||
           Code == ttRuin || Code == ttShrine;
}
} // namespace

const TTilePictures& TOutDoorEngine::Pictures() const {
    if (dmData)
        return dmData->Pictures();
    // Without a data module (tools, tests) the built-in pictures are loaded once.
    static const TTilePictures builtIn;
    return builtIn;
}

const QImage& TOutDoorEngine::Transparent(const QImage& Picture) { return FFramePictures.Sprite(Picture); }

// Also false without a map, so a true result is enough to index TheMap.
bool TOutDoorEngine::OnMap(int X, int Y) const {
    return MainMap && X >= 0 && Y >= 0 && X < MainMap->MapSize.x() && Y < MainMap->MapSize.y();
}

// Steps along both axes added together, so a diagonal neighbour is at distance 2, not 1.
int TOutDoorEngine::Distance(int X, int Y) const { return std::abs(X - PlayerPos.x()) + std::abs(Y - PlayerPos.y()); }

// The radius limits both the square tested by HasLineOfSight and the narrower diamond given by
// Distance.
int TOutDoorEngine::SightRadius() const {
    // Off the map the party stands on nothing, so it sees as far as on open land.
    return PlayerOnMap() && MainMap->TheMap[PlayerPos.x()][PlayerPos.y()].TerrainType == ttForest ? 6 : 50;
}

bool TOutDoorEngine::InView(int X, int Y) const {
    const int i = X - CameraPos.x();
    const int j = Y - CameraPos.y();
    return i >= 0 && j >= 0 && i < ViewportSize.x() && j < ViewportSize.y();
}

// The tests run from general to particular, and each later one can only take sight away.
// SightRadius is not applied here: the caller passes the radius in.
bool TOutDoorEngine::IsPositionVisible(int X, int Y, int Radius) const {
    if (FInTestMode)
        return true;
    if (!PlayerOnMap())
        return false;
    const TOutDoorSight sight(*MainMap);
    if (!sight.HasLineOfSight(Radius, PlayerPos.x(), PlayerPos.y(), X, Y))
        return false;
    const int distance = Distance(X, Y);
    // The line of sight allowed a square; this cuts it to a diamond. With radius 6 an offset of
    // (5, 4) passes the first test but fails here at distance 9.
    bool visible = distance <= Radius;
    const int target = sight.Code(X, Y);
    const int under = sight.Code(PlayerPos.x(), PlayerPos.y());
    // A party shut in by forest or mountains sees three steps at most. This returns before the
    // tests on the target, so within those three steps the target's own cover does not count.
    if ((under == ttForest || under == ttMountain) && visible && sight.IsEnclosed(PlayerPos.x(), PlayerPos.y()))
        return distance <= 3;
    if (visible && sight.IsHiddenByTerrain(X, Y))
        return false;
    // A forest cell shows only at the edge of a wood, where some neighbour is clear ground.
    if (visible && target == ttForest)
        visible = sight.HasClearNeighbour(X, Y);
    // From one mountain only an adjacent mountain along an axis is seen; from other ground, any
    // mountain that is not wholly ringed by mountains.
    if (visible && target == ttMountain)
        visible = under == ttMountain ? distance <= 1 : sight.HasNonMountainNeighbour(X, Y);
    return visible;
}

void TOutDoorEngine::CenterCamera() {
    // The left and top limits come first and the right and bottom ones last, so the latter win.
    // With a view 20 cells wide on a map of 100, a party at x 95 gives 85, then 80; on a map of 15
    // the result is -5.
    int x = std::max(PlayerPos.x() - ViewportSize.x() / 2, 0);
    int y = std::max(PlayerPos.y() - ViewportSize.y() / 2, 0);
    const QPoint mapSize = MainMap ? MainMap->MapSize : QPoint(0, 0);
    // A map smaller than the view gives a negative camera: the map lies against the
    // right and bottom edges of the view.
    if (mapSize.x() < ViewportSize.x() + x)
        x = mapSize.x() - ViewportSize.x();
    if (mapSize.y() < ViewportSize.y() + y)
        y = mapSize.y() - ViewportSize.y();
    CameraPos = QPoint(x, y);
}

void TOutDoorEngine::DrawMap() {
    if (FFrame.isNull())
        return;
    if (!MainMap || MainMap->MapSize.x() <= 0 || MainMap->MapSize.y() <= 0 || !FLocation) {
        FFrame.fill(cFrameBackground);
        if (GameScreen) {
            GameScreen->SetMapArea(QRect());
            GameScreen->ShowFrame(FFrame);
        }
        return;
    }
    QPainter painter(&FFrame);
    // Every cell of the map area is painted below, so only the margin around it
    // is filled: filling the whole frame first would write it twice.
    const QRect mapArea = MapAreaInFrame(FFrame.size(), MainMap->MapSize, CameraPos, ViewportSize, 32);
    for (const QRect& margin : QRegion(FFrame.rect()).subtracted(mapArea))
        painter.fillRect(margin, cFrameBackground);
    const TOutDoorSight sight(*MainMap);
    const TTilePictures& pictures = Pictures();
    const int radius = SightRadius();
    // Light lifts the dark from the terrain only; markers, chests and characters below keep their
    // own sight tests.
    const bool showAll = FInTestMode || FLightIncrements > 0;
    const int px = PlayerPos.x();
    const int py = PlayerPos.y();
    auto pixel = [this](int X, int Y) { return QPoint(32 * (X - CameraPos.x()), 32 * (Y - CameraPos.y())); };

    // Terrain.
    for (int i = 0; i < ViewportSize.x(); ++i)
        for (int j = 0; j < ViewportSize.y(); ++j) {
            const int x = CameraPos.x() + i;
            const int y = CameraPos.y() + j;
            // These cells belong to the margin, which is already filled.
            if (!sight.OnMap(x, y))
                continue;
            const TTerrain& cell = MainMap->TheMap[x][y];
            bool visible = showAll;
            if (!visible) {
                const int distance = Distance(x, y);
                // The cheap distance test comes first and spares the line walk for far cells.
                visible = distance <= radius && sight.HasLineOfSight(radius, px, py, x, y);
                // The party's own cell and the four beside it are never hidden this way; a
                // diagonal neighbour, at distance 2, can be.
                if (visible && IsPlaceOrCover(cell.TerrainType) && (x != px || y != py) && distance > 1 &&
                    sight.IsHiddenByTerrain(x, y))
                    visible = false;
            }
            if (!visible) {
                painter.fillRect(32 * i, 32 * j, 32, 32, Qt::black);
                continue;
            }
            const QImage* tile = cell.Image ? &FFramePictures.Tile(*cell.Image) : nullptr;
            // A cell with no picture, or one that lets the ground show through,
            // shows the margin's colour.
            if (!tile || tile->hasAlphaChannel())
                painter.fillRect(32 * i, 32 * j, 32, 32, cFrameBackground);
            if (tile)
                painter.drawImage(32 * i, 32 * j, *tile);
        }

    // Visual markers.
    for (const auto& marker : FLocation->VisualMarkers)
        if (InView(marker->X, marker->Y) && IsPositionVisible(marker->X, marker->Y, radius))
            painter.drawImage(pixel(marker->X, marker->Y), Transparent(pictures.VisualMarkerImage));

    // Chests need no line of sight; a hidden one within sight shows as a white dot.
    for (const auto& chest : FLocation->Chests) {
        const int distance = Distance(chest->X, chest->Y);
        bool visible = distance <= radius;
        // A chest in a covered wood is found only from two steps away or nearer.
        if (sight.Code(chest->X, chest->Y) == ttForest && sight.IsHiddenByTerrain(chest->X, chest->Y) && distance > 2)
            visible = false;
        if (FInTestMode)
            visible = true;
        if (!visible || !InView(chest->X, chest->Y))
            continue;
        // The offset of 16 used for the dot is the middle of a 32-pixel cell. The bounds test is
        // needed because the frame may be smaller than the view, and setPixel must be given a
        // point inside the image.
        const QPoint at = pixel(chest->X, chest->Y);
        if (chest->IsVisible || FInTestMode)
            painter.drawImage(at, FFramePictures.Tile(pictures.ChestImage));
        else if (FFrame.rect().contains(at + QPoint(16, 16)))
            FFrame.setPixel(at + QPoint(16, 16), qRgb(255, 255, 255));
    }

    // Characters, by their leaders, in two passes.
    auto drawLeader = [&](TBaseCharacter* Leader) {
        const QImage picture = Leader->GetNextImage(false);
        if (!picture.isNull())
            painter.drawImage(pixel(Leader->X, Leader->Y), Transparent(picture));
    };
    // The second pass draws over the first, and a leader may be drawn in both. Those whose Visible
    // is false are left to the first pass, which draws them only in test mode.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& party : FLocation->Parties) {
            if (party->Characters().empty())
                continue;
            TBaseCharacter* leader = party->Characters().front();
            if (pass == 1 && !leader->Visible)
                continue;
            if (!InView(leader->X, leader->Y))
                continue;
            const int distance = Distance(leader->X, leader->Y);
            bool visible = distance <= radius;
            if (sight.Code(leader->X, leader->Y) == ttForest && distance > 1) {
                const bool covered = pass == 0 ? !sight.IsHiddenByTerrain(leader->X, leader->Y)
                                               : !sight.HasOpenNeighbour(leader->X, leader->Y);
                if (covered)
                    visible = false;
            }
            if (pass == 0 && !leader->Visible)
                visible = false;
            // The costliest test comes last, for leaders that passed the others.
            if (visible)
                visible = IsPositionVisible(leader->X, leader->Y, radius);
            // An editing tool shows every character, also beyond the sight radius
            // and those hidden from the party.
            if (visible || FInTestMode)
                drawLeader(leader);
        }

    // A negative coordinate means that no cell is outlined.
    if (FInTestMode && SelectedPos.x() >= 0 && SelectedPos.y() >= 0) {
        painter.setPen(QColor(0, 255, 255));
        painter.setBrush(Qt::NoBrush);
        const QPoint at = pixel(SelectedPos.x(), SelectedPos.y());
        // The one-pixel pen adds a pixel to each side's length, so 31 covers the full 32-pixel
        // cell.
        painter.drawRect(at.x(), at.y(), 31, 31);
    }

    if (InView(px, py)) {
        if (FDrawDamage) {
            painter.drawImage(pixel(px, py), Transparent(pictures.AttackImage));
            // The damage picture lasts for three drawings: the counter goes 1, 2, 3, and the third
            // clears the flag. Drawings with the party out of view do not count.
            if (++FDrawDamageRounds > 2) {
                FDrawDamage = false;
                FDrawDamageRounds = 0;
            }
        } else {
            painter.drawImage(pixel(px, py), Transparent(pictures.PartyImage));
        }
    }
    // Painting must end before the frame is handed on, as the painter is still active on FFrame
    // until then.
    painter.end();
    if (GameScreen) {
        GameScreen->SetMapArea(mapArea);
        GameScreen->ShowFrame(FFrame);
    }
}
