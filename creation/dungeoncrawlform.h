#pragma once
// The choices of a dungeon crawl: how many dungeons, keeps and villages at least,
// and optionally a wilderness map whose linked places help fill those counts.
#include <QDialog>

class QComboBox;
class QSpinBox;

class TfrmDungeonCrawl : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDungeonCrawl(QWidget* Parent = nullptr);

    // Offers every active wilderness template that has linked places.
    void Init();

    QSpinBox* edtDungeonCount = nullptr;
    QSpinBox* edtKeepCount = nullptr;
    QSpinBox* edtVillageCount = nullptr;
    QComboBox* cmbWilderness = nullptr;
};
