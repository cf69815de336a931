#pragma once
// What the windows that wait for a worker thread offer it. The conversation
// window implements both, the portrait window the picture one; the workers call
// them on the UI thread, and only while the window is still open.
#include <QString>

class TModelFailure;

class TChatResponseReceiver {
public:
    virtual ~TChatResponseReceiver() = default;
    // Response is the answer or a result word ("ERROR", "CHAT ERROR");
    // IsJSON tells whether it is a JSON text.
    virtual void ProcesResponse(const QString& Response, bool IsJSON) = 0;
};

class TPictureReceiver {
public:
    virtual ~TPictureReceiver() = default;
    // Data is the Base64 PNG picture text, empty when none was made; Hint is the
    // prompt as it was sent.
    virtual void ProcesGPTImageRestResponse(const QString& Data, const QString& Hint) = 0;
    // Called just before ProcesGPTImageRestResponse when no picture came, with
    // the reason; a window that shows it overrides this.
    virtual void PictureFailed(const TModelFailure& Failure) {}
};
