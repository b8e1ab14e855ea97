#include "Application.h"

#include "Controls.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace ui {

void setUpApplication()
{
    // No display name: Qt would append it to every window title ("EXIT — Kalvora").
    QCoreApplication::setApplicationName(QStringLiteral("Kalvora"));
    // The designs name these fonts; their metric-compatible stand-ins are used where they are missing.
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QApplication::setWindowIcon(programIcon());
}

bool useQtTranslations(const QString &language)
{
    // One translation at a time; the application owns it.
    static QPointer<QTranslator> current;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    if (current && current->language() == language)
        return true;
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete current;
    }
    if (language == QLatin1String("en"))
        return true;
    auto *t = new QTranslator(app);
    if (!t->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    current = t;
    return true;
}

} // namespace ui
