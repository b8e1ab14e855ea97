#pragma once

#include "Form.h"

#include <QList>

class QLabel;
class QPushButton;
class QStatusBar;

namespace core {

class Frame;
class Program;

// The main menu: opens the database at its load, and every other window after its
// rights test.
class Alap : public ui::Form {
    Q_OBJECT
public:
    Alap(Program &program, Frame &frame);

    // Panel 1 of the status bar: the logged-in user's text.
    void setUserText(const QString &text);
    QString userText() const;

    // False when the open told the user why the program must end.
    bool opened() const { return m_opened; }

    // Runs a button's action as a click does.
    void press(const QString &button);

signals:
    // The program is to end: after "Kilépés" Yes, or when the open cannot go on.
    void quitRequested(int exitCode);

protected:
    void load() override;
    void activate() override;
    void unload() override;
    void keyReleaseEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    QPushButton *button(const QString &name, const QString &text, int top, int width, int height, quint32 bgr);
    void layoutControls();
    bool granted(int right);
    void quitQuestion();
    void openHub(const QString &mode);
    void showInstead(QWidget *window);
    void openCaptionTable();

    Program &m_program;
    Frame &m_frame;
    QStatusBar *m_status;
    QLabel *m_panels[3];
    struct Placed {
        QWidget *w;
        double k;
        int top, width, height;
    };
    QList<Placed> m_placed;
    bool m_opened = false;
};

} // namespace core
