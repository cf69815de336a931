#pragma once
// "Map Dimensions": the new width and height of a map and the terrain that
// fills the new cells. A map only grows; the editor checks the numbers.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TfrmMapWidth : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMapWidth(QWidget* Parent = nullptr);

    QLabel* lblLocation = nullptr;
    QSpinBox* edtHeight = nullptr;
    QSpinBox* edtWidth = nullptr;
    QComboBox* cmbTerrain = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
};
