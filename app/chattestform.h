#pragma once
// "Validate Chat": one request to the low-cost model with the stored key, showing
// what came back. The request runs on a worker so the window keeps repainting
// through the model client's long time-outs; the Test button stays disabled until
// the worker reports back, so a click cannot queue another request.
#include <QDialog>

class QLabel;
class TModelFailure;
class QPushButton;

class TfrmChatTest : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChatTest(QWidget* Parent = nullptr);

    // Sends "Hi" on the low-cost model; the answer arrives in ShowResult.
    void btnTestClick();
    // True from the click until the worker has reported back.
    bool IsTesting() const;

    QLabel* lblResponse = nullptr;
    QPushButton* btnTest = nullptr;

    // The worker's report: the reply, or "CHAT ERROR" (or "ERROR:" and the
    // agent's error text) with the reason of the failure under it.
    void ShowResult(const QString& Response, const QString& Error, const TModelFailure& Failure);

    static QString NeedKeyMessage();
    static QString TestingMessage();

private:
    void ShowText(const QString& Text);
};
