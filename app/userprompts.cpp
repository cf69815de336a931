/*
 * Callers reach the prompts through UserPrompts(), which picks the installed object or else a
 * plain static one. The installed object is not owned and must outlive its use.
 */
#include "app/userprompts.h"

#include <QDialog>
#include <QMessageBox>

void TUserPrompts::ShowMessage(QWidget* Parent, const QString& Text) {
    QMessageBox box(QMessageBox::Information, QString(), Text, QMessageBox::Ok, Parent);
    box.exec();
}

int TUserPrompts::ExecModal(QDialog& Dialog) { return Dialog.exec(); }

namespace {
TUserPrompts* CurrentPrompts = nullptr;
}

TUserPrompts& UserPrompts() {
    static TUserPrompts plain;
    return CurrentPrompts ? *CurrentPrompts : plain;
}

void SetUserPrompts(TUserPrompts* Prompts) { CurrentPrompts = Prompts; }
