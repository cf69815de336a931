#pragma once
// The model settings dialog: which model names the requests use.
#include <QDialog>

class QComboBox;
class QPushButton;
class TIniFile;
class TdmData;

class TfrmConfigureAI : public QDialog {
    Q_OBJECT
public:
    TfrmConfigureAI(TdmData& Data, TIniFile& Settings, QWidget* Parent = nullptr);

    // Shows the model names in use.
    void Init();
    // Takes the four names (any text), writes the model settings and closes with OK.
    void btnApplyClick();

    QComboBox* edtCreativeModel = nullptr;
    QComboBox* edtThinkingModel = nullptr;
    QComboBox* edtLowCostModel = nullptr;
    QComboBox* edtImageModel = nullptr;
    QPushButton* btnApply = nullptr;

private:
    TdmData& FData;
    TIniFile& FSettings;
};
