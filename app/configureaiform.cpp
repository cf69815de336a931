/*
 * Lets the player choose four model names from suggestions or free text. Init copies the names in
 * use from the data module into the boxes; Apply checks the boxes, hands the names back and has
 * the data module write them to the settings file. Closing the dialog any other way changes
 * nothing, because the boxes are read only in Apply.
 */
#include "app/configureaiform.h"

#include "app/programsettings.h"
#include "widgets/userprompts.h"
#include "platform/inifile.h"
#include "platform/labelmarkup.h"
#include "storage/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <mutex>
#include <utility>

namespace {

// The suggestions are only a help: the box is editable, so a model not listed can be typed, and
// NoInsert keeps typed names out of the list. The box has no parent until a layout takes it.
QComboBox* ModelBox(const QStringList& Suggestions) {
    auto* box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(Suggestions);
    box->setMinimumWidth(220);
    return box;
}

// Turns the bracket markup into HTML; the format is set explicitly so the label does not have to
// guess it from the text.
QLabel* Note(const QString& Markup) {
    auto* label = new QLabel(LabelMarkupToHtml(Markup));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

} // namespace

TfrmConfigureAI::TfrmConfigureAI(TdmData& Data, TIniFile& Settings, QWidget* Parent)
    : QDialog(Parent), FData(Data), FSettings(Settings) {
    setObjectName(QStringLiteral("frmConfigureAI"));
    setWindowTitle(QStringLiteral("AI Configuration"));
    const QStringList general{QStringLiteral("gpt-4.1"), QStringLiteral("gpt-5-mini"), QStringLiteral("gpt-5"),
                              QStringLiteral("o4-mini")};
    edtCreativeModel = ModelBox(general);
    edtThinkingModel = ModelBox(general);
    edtLowCostModel = ModelBox({QStringLiteral("gpt-5-nano"), QStringLiteral("gpt-4.1-nano")});
    edtImageModel =
        ModelBox({QStringLiteral("dall-e-3"), QStringLiteral("gpt-image-1"), QStringLiteral("gpt-image-1-mini")});
    btnApply = new QPushButton(QStringLiteral("Apply"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Creative Model:"), edtCreativeModel);
    form->addRow(QStringLiteral("Logical Model:"), edtThinkingModel);
    form->addRow(QStringLiteral("Low Cost Model:"), edtLowCostModel);
    form->addRow(QStringLiteral("Image Model:"), edtImageModel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Note(QStringLiteral(
        "[COLOR=#808080]You need an active Open AI API Key to use models.  Models can vary by API tier level. Tier 1 "
        "API or greater required.  Please consult Open AI documentation for details.[/COLOR]")));
    layout->addLayout(form);
    layout->addWidget(
        Note(QStringLiteral("[COLOR=#808080]Creative model is used for dialog with characters.[/COLOR]")));
    layout->addWidget(Note(QStringLiteral("[COLOR=#808080]Logical model is buildings and adventure design.[/COLOR]")));
    layout->addWidget(btnApply, 0, Qt::AlignRight);
    connect(btnApply, &QPushButton::clicked, this, &TfrmConfigureAI::btnApplyClick);
}

void TfrmConfigureAI::Init() {
    const TdmData::TModelNames names = FData.ModelNames();
    // On an editable box this sets the text even when the name is not among the suggestions, so a
    // custom name is shown as it is.
    edtCreativeModel->setCurrentText(names.Creative);
    edtThinkingModel->setCurrentText(names.Thinking);
    edtLowCostModel->setCurrentText(names.Cheaper);
    edtImageModel->setCurrentText(names.Image);
}

void TfrmConfigureAI::btnApplyClick() {
    // An empty name would be stored and sent as "model": "", which the service
    // refuses on every request; any other text is the player's choice.
    const std::pair<QComboBox*, QString> boxes[] = {{edtCreativeModel, QStringLiteral("Creative Model")},
                                                    {edtThinkingModel, QStringLiteral("Logical Model")},
                                                    {edtLowCostModel, QStringLiteral("Low Cost Model")},
                                                    {edtImageModel, QStringLiteral("Image Model")}};
    // All four boxes are checked before any name is taken, so a blank last box leaves the first
    // three unapplied too. The first blank one gets the focus and the dialog stays open.
    for (const auto& [box, caption] : boxes) {
        if (box->currentText().trimmed().isEmpty()) {
            UserPrompts().ShowMessage(this, QStringLiteral("Please enter a model name for \"%1\".").arg(caption));
            box->setFocus();
            return;
        }
    }
    // Starts from the names in force and replaces the four shown here.
    TdmData::TModelNames names = FData.ModelNames();
    names.Creative = edtCreativeModel->currentText();
    names.Thinking = edtThinkingModel->currentText();
    names.Cheaper = edtLowCostModel->currentText();
    names.Image = edtImageModel->currentText();
    // The names take effect before the write, so a file error costs only their storage.
    FData.SetModelNames(names);
    try {
        FData.WriteModelNames(&FSettings);
    } catch (const EIniFileError& e) {
        // The names stay in force for this run.
        UserPrompts().ShowMessage(this, SettingsNotSavedMessage(e));
    }
    // Reached after a failed write as well, so the dialog still closes with OK.
    accept();
}
