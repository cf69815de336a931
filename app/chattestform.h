#pragma once
// "Validate Chat": one request to the model with the stored key, on the UI
// thread, showing what came back.
#include <QDialog>

class QLabel;
class QPushButton;

class TfrmChatTest : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChatTest(QWidget* Parent = nullptr);

    // Sends "Hi" on the low-cost model and waits for the answer.
    void btnTestClick();

    QLabel* lblResponse = nullptr;
    QPushButton* btnTest = nullptr;
};
