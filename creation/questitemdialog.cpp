/*
 * Shows the fields of one general item in a dialog and copies them between the boxes and the item.
 * The constructor builds the boxes with starting values, LoadFrom overwrites those from an item,
 * and SaveTo writes the boxes into one. Nothing reaches an item until the caller runs SaveTo, so
 * leaving it out after a cancel keeps the item as it was. The modifier is loaded by its position
 * in the name list but saved by its text, so that list ties the two methods together.
 */
#include "creation/questitemdialog.h"

#include "widgets/integerbox.h"
#include "world/inventoryitem.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {
// The range is set before the value because QSpinBox clamps a value to the range in force, which
// is 0 to 99 by default.
QSpinBox* NumberBox(QWidget* AParent, const char* AName, int AMin, int AValue) {
    auto* box = new QSpinBox(AParent);
    box->setObjectName(QLatin1String(AName));
    box->setRange(AMin, std::numeric_limits<int>::max());
    box->setValue(AValue);
    return box;
}

// Captioned above the box, as every field of the dialog.
QWidget* Captioned(QWidget* AParent, const QString& ACaption, QWidget* ABox) {
    auto* field = new QWidget(AParent);
    auto* layout = new QVBoxLayout(field);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(ACaption, field));
    // Adding the box to the layout makes the field its parent, in place of the dialog it was
    // created with.
    layout->addWidget(ABox);
    // The cast gives null for text and combo boxes, so only number boxes are passed on, with the
    // colon taken off: "Min Damage:" becomes "Min Damage".
    if (auto* number = qobject_cast<QSpinBox*>(ABox))
        ExplainRefusals(*number, QString(ACaption).remove(QLatin1Char(':')));
    return field;
}

const QStringList& ModifierNames() {
    // LoadFrom uses the numeric value of ModifierType as an index into this list, so the order
    // here must follow the enum's. "None" has to stay first because index 0 is also the fallback.
    static const QStringList names{QStringLiteral("None"), QStringLiteral("Dexterity"), QStringLiteral("Strength"),
                                   QStringLiteral("Intelligence")};
    return names;
}
} // namespace

TfrmNewQuestItem::TfrmNewQuestItem(QWidget* AParent) : QDialog(AParent) {
    setWindowTitle(QStringLiteral("New Quest Item"));
    setObjectName(QStringLiteral("frmNewQuestItem"));

    edtTitle = new QLineEdit(this);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    memDescription = new QPlainTextEdit(this);
    memDescription->setObjectName(QStringLiteral("memDescription"));
    edtMinDamage = NumberBox(this, "edtMinDamage", 1, 10);
    edtMaxDamage = NumberBox(this, "edtMaxDamage", 1, 12);
    edtAC = NumberBox(this, "edtAC", 1, 10);
    edtRounds = NumberBox(this, "edtRounds", 0, 1);
    cmbModifier = new QComboBox(this);
    cmbModifier->setObjectName(QStringLiteral("cmbModifier"));
    cmbModifier->addItems(ModifierNames());
    cxID = new QSpinBox(this);
    cxID->setObjectName(QStringLiteral("cxID"));
    // The full int range lets any stored ID, negative ones included, pass through LoadFrom and
    // SaveTo unchanged.
    cxID->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    cxID->setValue(0);

    auto* numbers = new QGridLayout;
    numbers->addWidget(Captioned(this, QStringLiteral("Min Damage:"), edtMinDamage), 0, 0);
    numbers->addWidget(Captioned(this, QStringLiteral("Max Damage:"), edtMaxDamage), 0, 1);
    numbers->addWidget(Captioned(this, QStringLiteral("AC:"), edtAC), 0, 2);
    numbers->addWidget(Captioned(this, QStringLiteral("Rounds:"), edtRounds), 1, 0);
    numbers->addWidget(Captioned(this, QStringLiteral("Modifier:"), cmbModifier), 1, 1);
    numbers->addWidget(Captioned(this, QStringLiteral("ID:"), cxID), 1, 2);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Captioned(this, QStringLiteral("Title:"), edtTitle));
    // The stretch of 1 gives the description the spare height when the dialog grows.
    layout->addWidget(Captioned(this, QStringLiteral("Description:"), memDescription), 1);
    layout->addLayout(numbers);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    resize(460, 400);
}

void TfrmNewQuestItem::LoadFrom(const TInventoryItem& AItem) {
    edtTitle->setText(AItem.Title);
    memDescription->setPlainText(AItem.Description);
    // The number boxes clamp what they are given: an armour class of 0 shows as 1, the box's
    // minimum, while rounds may be 0.
    edtAC->setValue(AItem.ArmourClass);
    edtRounds->setValue(AItem.Rounds);
    edtMinDamage->setValue(AItem.MinDamage);
    edtMaxDamage->setValue(AItem.MaxDamage);
    cxID->setValue(AItem.ID);
    const int modifier = int(AItem.ModifierType);
    // A value outside the list selects "None": with four names, 3 selects "Intelligence" but 4 or
    // -1 selects index 0.
    cmbModifier->setCurrentIndex(modifier >= 0 && modifier < ModifierNames().size() ? modifier : 0);
}

void TfrmNewQuestItem::SaveTo(TInventoryItem& AItem) const {
    AItem.Title = edtTitle->text();
    AItem.Description = memDescription->toPlainText();
    AItem.ArmourClass = edtAC->value();
    AItem.Rounds = edtRounds->value();
    AItem.MinDamage = edtMinDamage->value();
    AItem.MaxDamage = edtMaxDamage->value();
    AItem.ID = cxID->value();
    // The text is matched against literals, so renaming an entry in ModifierNames without changing
    // it here would save that choice as mtNone.
    const QString modifier = cmbModifier->currentText();
    AItem.ModifierType = modifier == QLatin1String("Dexterity")      ? mtDexterity
                         : modifier == QLatin1String("Strength")     ? mtStrength
                         : modifier == QLatin1String("Intelligence") ? mtIntelligence
                                                                     : mtNone;
}
