#pragma once
// A panel with a control of each kind whose edge the dark theme draws: a group
// box holding a check box and a radio button, a text field and a disabled one,
// a spin box, a drop-down list and a button. Sized to fit them.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

class TOutlinedPanel : public QWidget {
public:
    TOutlinedPanel() {
        auto* layout = new QVBoxLayout(this);
        auto* group = new QGroupBox(QStringLiteral("Party"));
        auto* inGroup = new QVBoxLayout(group);
        auto* sound = new QCheckBox(QStringLiteral("Sound"));
        sound->setChecked(true);
        inGroup->addWidget(sound);
        inGroup->addWidget(new QRadioButton(QStringLiteral("Fast")));
        layout->addWidget(group);
        layout->addWidget(new QLineEdit(QStringLiteral("Mira")));
        auto* disabled = new QLineEdit;
        disabled->setEnabled(false);
        layout->addWidget(disabled);
        layout->addWidget(new QSpinBox);
        auto* list = new QComboBox;
        list->addItem(QStringLiteral("Fighter"));
        layout->addWidget(list);
        layout->addWidget(new QPushButton(QStringLiteral("Apply")));
        resize(sizeHint());
    }
};
