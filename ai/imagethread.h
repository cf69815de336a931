#pragma once
// One picture made off the UI thread for the conversation window or the
// portrait window.
#include "ai/modelfailure.h"
#include "ai/workerthread.h"

#include <QString>

// The picture prompt without apostrophes, double quotes, backslashes and line breaks.
QString CleanImagePrompt(const QString& Text);

class TImageThread : public TWorkerThread {
public:
    TImageThread() = default;

    QString PostData; // the picture prompt
    // The window that gets the picture is the receiver (SetReceiver), a
    // TPictureReceiver; a window closed meanwhile gets nothing.

    QString Data() const { return FData; } // Base64 PNG text, empty when none was made
    QString Hint() const { return FHint; } // the prompt as sent
    QString Error() const { return FError; }
    const TModelFailure& Failure() const { return FFailure; } // why no picture came

protected:
    void run() override;

private:
    QString FData;
    QString FHint;
    QString FError;
    TModelFailure FFailure;
};
