/*
 * Shows progress in a modal dialog without a cancel button, created by the first show() and
 * deleted by finish() or the destructor. A later show() creates a new one.
 */
#include "Progress.h"

#include <QApplication>
#include <QProgressDialog>

namespace ui {

DialogProgress::~DialogProgress()
{
    finish();
}

void DialogProgress::show(const QString &text, qint64 done, qint64 total)
{
    if (!m_dialog) {
        m_dialog = new QProgressDialog(QApplication::activeWindow());
        m_dialog->setWindowTitle(QStringLiteral("Kalvora"));
        m_dialog->setCancelButton(nullptr);
        m_dialog->setMinimumDuration(0);
        m_dialog->setWindowModality(Qt::ApplicationModal);
    }
    // The dialog counts in int; scale large totals down.
    const int scale = total > 1000000000 ? 1000 : 1;
    m_dialog->setLabelText(text);
    // A total of 3,000,000,000 becomes 3,000,000. At least 1 is kept, because a range of 0 to 0
    // would show a busy bar.
    m_dialog->setMaximum(static_cast<int>(qMax<qint64>(total / scale, 1)));
    m_dialog->setValue(static_cast<int>(qMin(done, total) / scale));
    QApplication::processEvents();
}

void DialogProgress::finish()
{
    delete m_dialog;
    m_dialog = nullptr;
}

} // namespace ui
