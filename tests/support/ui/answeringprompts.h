#pragma once
// Prompts a test answers in place of the player: every question is recorded and
// answered from the queue of its kind, in order; an empty queue answers as a
// player who cancels (No, nothing, the empty file name).
#include "widgets/userprompts.h"

#include <QDialog>
#include <QList>

#include <deque>
#include <functional>

class TAnsweringPrompts : public TUserPrompts {
public:
    struct TQuestion {
        QString Kind; // "YesNo", "Integer", "Text", "Password", "Open", "Save", "Choice", "Color"
        QString Caption;
        QString Prompt;
    };

    QStringList Messages;
    QList<TQuestion> Questions;
    int DialogCount = 0;
    // Plays the user's part in a modal dialog and returns its result.
    std::function<int(QDialog&)> OnDialog;

    std::deque<bool> YesNoAnswers;
    std::deque<std::optional<int>> IntegerAnswers;
    std::deque<std::optional<QString>> TextAnswers;
    std::deque<QString> FileAnswers;
    // The filter chosen with each answer of SaveFileNameWithFilter (0 when empty).
    std::deque<int> FilterAnswers;
    std::deque<std::optional<QString>> ChoiceAnswers;
    std::deque<std::optional<QColor>> ColorAnswers;
    // What the last choice offered, in order.
    QStringList LastChoiceItems;

    void ShowMessage(QWidget*, const QString& Text) override { Messages << Text; }
    int ExecModal(QDialog& Dialog) override {
        ++DialogCount;
        return OnDialog ? OnDialog(Dialog) : int(QDialog::Rejected);
    }
    bool AskYesNo(QWidget*, const QString& Text) override {
        Questions << TQuestion{QStringLiteral("YesNo"), QString(), Text};
        return Next(YesNoAnswers, false);
    }
    std::optional<int> InputInteger(QWidget*, const QString& Caption, const QString& Prompt, int, int Min,
                                    int Max) override {
        Questions << TQuestion{QStringLiteral("Integer"), Caption, Prompt};
        std::optional<int> answer = Next(IntegerAnswers, std::optional<int>());
        return answer ? std::optional<int>(qBound(Min, *answer, Max)) : std::nullopt;
    }
    std::optional<QString> InputText(QWidget*, const QString& Caption, const QString& Prompt, const QString&,
                                     bool Masked) override {
        Questions << TQuestion{Masked ? QStringLiteral("Password") : QStringLiteral("Text"), Caption, Prompt};
        return Next(TextAnswers, std::optional<QString>());
    }
    QString OpenFileName(QWidget*, const QString& Caption, const QString&, const QString& Filter) override {
        Questions << TQuestion{QStringLiteral("Open"), Caption, Filter};
        return Next(FileAnswers, QString());
    }
    QString SaveFileName(QWidget*, const QString& Caption, const QString&, const QString& Filter) override {
        Questions << TQuestion{QStringLiteral("Save"), Caption, Filter};
        return Next(FileAnswers, QString());
    }
    QString SaveFileNameWithFilter(QWidget*, const QString& Caption, const QString&, const QString& Filter,
                                   int& FilterIndex) override {
        Questions << TQuestion{QStringLiteral("Save"), Caption, Filter};
        FilterIndex = Next(FilterAnswers, 0);
        return Next(FileAnswers, QString());
    }
    std::optional<QString> ChooseItem(QWidget*, const QString& Caption, const QString& Prompt, const QStringList& Items,
                                      int) override {
        Questions << TQuestion{QStringLiteral("Choice"), Caption, Prompt};
        LastChoiceItems = Items;
        return Next(ChoiceAnswers, std::optional<QString>());
    }
    std::optional<QColor> ChooseColor(QWidget*, const QColor&, const QString& Caption) override {
        Questions << TQuestion{QStringLiteral("Color"), Caption, QString()};
        return Next(ColorAnswers, std::optional<QColor>());
    }

private:
    template <class T>
    static T Next(std::deque<T>& Answers, T Cancel) {
        if (Answers.empty())
            return Cancel;
        Cancel = std::move(Answers.front());
        Answers.pop_front();
        return Cancel;
    }
};

// Installs the prompts for one scope and restores the plain ones after it.
class TPromptsInstalled {
public:
    explicit TPromptsInstalled(TUserPrompts& Prompts) { SetUserPrompts(&Prompts); }
    ~TPromptsInstalled() { SetUserPrompts(nullptr); }
};
