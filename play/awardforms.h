#pragma once
// The two award windows of a won battle: a picture from the stored art work
// that closes itself one second after it opens.
#include <QDialog>

class QLabel;
class QTimer;

class TfrmAward : public QDialog {
    Q_OBJECT
public:
    // Loads the stored art work of that title and shows it when there is one.
    void Init();

    QLabel* imgMain = nullptr;
    QTimer* tmrClose = nullptr;

protected:
    TfrmAward(QWidget* Parent, const QString& Caption, const QString& ArtWorkTitle, QSize ClientSize);

private:
    QString FArtWorkTitle;
};

class TfrmQuestCompleted : public TfrmAward {
    Q_OBJECT
public:
    explicit TfrmQuestCompleted(QWidget* Parent = nullptr);
};

class TfrmDungeonCleared : public TfrmAward {
    Q_OBJECT
public:
    explicit TfrmDungeonCleared(QWidget* Parent = nullptr);
};

// Shows the award window titled Title as the player sees it ("Dungeon Cleared";
// any other title shows "Quest Completed"), modally; the editors' preview.
void ShowAward(QWidget* Parent, const QString& Title);
