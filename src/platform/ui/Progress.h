#pragma once

#include <QString>

class QProgressDialog;

namespace ui {

// Shows how far a long operation has come.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void show(const QString &text, qint64 done, qint64 total) = 0;
    virtual void finish() = 0;
};

class DialogProgress : public Progress {
public:
    ~DialogProgress() override;
    void show(const QString &text, qint64 done, qint64 total) override;
    void finish() override;

private:
    QProgressDialog *m_dialog = nullptr;
};

} // namespace ui
