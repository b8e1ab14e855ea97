#pragma once

#include <QComboBox>

namespace core {

// A combo box that can be locked as the old runtime's could: it shows its text and can
// take the focus, but neither typing, the arrow keys, the wheel nor the list change it.
class LockableComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit LockableComboBox(QWidget *parent = nullptr);

    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    bool m_locked = false;
};

} // namespace core
