#pragma once
// A drop-down of the sixteen HTML 4 named colours with one more entry that opens
// the full colour dialog; its colour is the drawing colour of the icon editor.
// A colour set from outside that is none of the named ones shows as "Custom".
#include <QColor>
#include <QComboBox>

class TColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColorBox(QWidget* AParent = nullptr);

    QColor Colour() const { return FColour; }
    void SetColour(const QColor& AColour);

private:
    void Chosen(int AIndex);
    int IndexOf(const QColor& AColour) const;

    QColor FColour;
    int FCustomIndex;
    int FMoreIndex;
};
