#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QAbstractButton;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {

// A text box used as a label: the caption loader writes it, the user cannot reach it.
// A caption longer than its box shows its beginning. An invalid colour keeps the style's.
QLineEdit *labelBox(QWidget *parent, const QString &name, const QString &text, const QColor &background,
                    const QColor &foreground = QColor(), Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

// A button in its design colour with a black caption; disabled, it shows the style's greyed
// caption like any other disabled button.
void colourButton(QAbstractButton *button, const QColor &background);

// A window's title as designed. An empty title stays empty: Qt would put the application's
// name into it on X11.
void setDesignTitle(QWidget *window, const QString &title);

// A button of a window design in its own colour (blue-green-red; 0 keeps the style's). Enter in
// a box of a modal window presses none of them.
QPushButton *designButton(QWidget *parent, const QString &name, const QString &text, quint32 colour = 0);

// The program's icon, for every window.
QIcon programIcon();

// Puts a control where the design gives it, in twips.
void placeTwips(QWidget *w, int left, int top, int width, int height);

} // namespace ui
