#pragma once

#include <QMainWindow>

class QMdiArea;
class QMdiSubWindow;

namespace core {

class Program;

// The frame window: every other window of the program but the modal ones lives in it.
class Frame : public QMainWindow {
    Q_OBJECT
public:
    explicit Frame(Program &program, QWidget *parent = nullptr);

    QMdiArea *area() const { return m_area; }
    // Puts a window into the frame; its activation runs each time it becomes active.
    QMdiSubWindow *addWindow(QWidget *form);

private:
    Program &m_program;
    QMdiArea *m_area;
};

} // namespace core
