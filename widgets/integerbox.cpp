#include "widgets/integerbox.h"

#include "widgets/userprompts.h"

#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>

namespace {
const char* const cRefusalPending = "refusalPending";
} // namespace

QString RangeMessage(const QString& Caption, int Min, int Max) {
    return QStringLiteral("%1 takes whole numbers from %2 to %3.").arg(Caption).arg(Min).arg(Max);
}

void ExplainRefusals(QSpinBox& Box, const QString& Caption) {
    auto* edit = Box.findChild<QLineEdit*>();
    if (!edit)
        return;
    QPointer<QSpinBox> box = &Box;
    QObject::connect(edit, &QLineEdit::inputRejected, &Box, [box, Caption] {
        if (!box || box->property(cRefusalPending).toBool())
            return;
        // A modal box inside the key's own handling would run before the edit
        // has settled; a key held down asks once.
        box->setProperty(cRefusalPending, true);
        QTimer::singleShot(0, box, [box, Caption] {
            // The blank that stands for "no value" sits one below the range.
            const int min = box->specialValueText().isEmpty() ? box->minimum() : box->minimum() + 1;
            UserPrompts().ShowMessage(box->window(), RangeMessage(Caption, min, box->maximum()));
            if (box)
                box->setProperty(cRefusalPending, false);
        });
    });
}
