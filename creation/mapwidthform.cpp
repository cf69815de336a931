/*
 * Builds the whole dialog in its constructor and leaves the answers in its public widgets. OK and
 * Cancel only set the dialog result, so the caller fills lblLocation beforehand and reads and
 * checks the numbers and the terrain afterwards.
 */
#include "creation/mapwidthform.h"

#include "widgets/integerbox.h"
#include "world/tilemap.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmMapWidth::TfrmMapWidth(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Map Dimensions"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    lblLocation = new QLabel(this);
    layout->addWidget(lblLocation);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Height:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Width:"), this), 0, 1);
    edtHeight = new QSpinBox(this);
    edtWidth = new QSpinBox(this);
    // Larger numbers are typed and refused with a message by the editor.
    edtHeight->setRange(0, 99999);
    // Zero is inside both ranges, so OK can return a width or height of 0.
    edtWidth->setRange(0, 99999);
    ExplainRefusals(*edtHeight, QStringLiteral("Height"));
    ExplainRefusals(*edtWidth, QStringLiteral("Width"));
    grid->addWidget(edtHeight, 1, 0);
    grid->addWidget(edtWidth, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Terrain:"), this), 2, 0);
    cmbTerrain = new QComboBox(this);
    // Being editable, the box can return text that is not in the list, so whoever reads it has to
    // handle a terrain name it does not know.
    cmbTerrain->setEditable(true);
    cmbTerrain->addItems({"Water", "Mountain", "Grass", "Wall", "Forest", "Swamp", "Path", "Snow", "Desert", "Hill"});
    cmbTerrain->setCurrentText(QStringLiteral("Water"));
    // Height sits in column 0 and width in column 1; the terrain box spans both.
    grid->addWidget(cmbTerrain, 3, 0, 1, 2);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cxButton1 = new QPushButton(QStringLiteral("OK"), this);
    cxButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    cxButton1->setDefault(true);
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    layout->addLayout(buttons);
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::reject);

    auto* note = new QLabel(this);
    note->setWordWrap(true);
    note->setTextFormat(Qt::RichText);
    note->setText(QStringLiteral("Changing the map dimension will expand and fill in the map with the selected "
                                 "terrain type.&nbsp;&nbsp;<b>Note you can <u>only </u>make the map larger not "
                                 "smaller.</b>&nbsp;&nbsp;Objects may shift after expanding the map."));
    layout->addWidget(note);
    // With the width fixed, the word-wrapped note can only grow downwards, so a longer text makes
    // the dialog taller and not wider.
    setFixedWidth(360);
}
