/*
 * Lets the user pick the data folder and writes it to velk.ini, where adatmegnyit reads it.
 * Choices in the drive list and the folder tree both end in setFolder, which keeps m_folder, the
 * tree's current row and the file list in step. OK writes m_folder. adatmegnyit ends the program
 * after showing this dialog, so the choice counts from the next start.
 */
#include "Dataeler.h"

#include "Program.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTreeView>

namespace core {

Dataeler::Dataeler(Program &program, QWidget *parent)
    : ui::DialogForm(QStringLiteral("dataeler"), parent), m_program(program)
{
    setWindowTitle(QStringLiteral("Adatok helye"));
    setModal(true);
    m_sz1 = new QLabel(QStringLiteral("Adja meg a Kalvora.mdb elérési helyét"), this);
    m_sz1->setObjectName(QStringLiteral("sz1"));
    m_drive = new QComboBox(this);
    m_drive->setObjectName(QStringLiteral("Drive1"));
    // On Linux the "drives" are the mounted volumes.
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady())
            m_drive->addItem(v.rootPath());
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QStringLiteral("/"));
    m_dir = new QTreeView(this);
    m_dir->setObjectName(QStringLiteral("Dir1"));
    m_dir->setModel(m_model);
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_dir->hideColumn(c);
    m_dir->header()->hide();
    // In name order, so that the arrow keys walk the folders as the list shows them.
    m_dir->setSortingEnabled(true);
    m_dir->sortByColumn(0, Qt::AscendingOrder);
    m_file = new QListWidget(this);
    m_file->setObjectName(QStringLiteral("File1"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setDefault(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_sz1, 0, 0, 1, 2);
    grid->addWidget(m_drive, 1, 0);
    grid->addWidget(m_dir, 2, 0);
    grid->addWidget(m_file, 1, 1, 2, 1);
    grid->addWidget(m_ok, 3, 1, Qt::AlignRight);
    resize(560, 380);

    // textActivated reports only the user's own choices, so setting the index in code further down
    // does not call setDrive; that is why the tree's root is set there by hand.
    connect(m_drive, &QComboBox::textActivated, this, &Dataeler::setDrive);
    // The current folder follows the keyboard as well as the mouse: OK writes what is chosen.
    connect(m_dir->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        if (i.isValid())
            setFolder(m_model->filePath(i));
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        writeSettings();
        accept();
    });

    // The drive list starts on the volume that holds the program folder.
    const QString volume = QStorageInfo(program.programFolder()).rootPath();
    if (!volume.isEmpty()) {
        // A volume missing from the list is added, since findText would otherwise give -1 and
        // leave the box with nothing selected.
        if (m_drive->findText(volume) < 0)
            m_drive->addItem(volume);
        m_drive->setCurrentIndex(m_drive->findText(volume));
        m_dir->setRootIndex(m_model->index(volume));
    }
    // Pressing OK without choosing anything therefore writes the program folder.
    setFolder(program.programFolder());
}

void Dataeler::setDrive(const QString &root)
{
    m_dir->setRootIndex(m_model->index(root));
    setFolder(root);
}

void Dataeler::setFolder(const QString &path)
{
    m_folder = path;
    const QModelIndex i = m_model->index(path);
    // Setting the current row raises currentChanged, which calls setFolder again. By then the row
    // is already current, so this test ends the recursion.
    if (i.isValid() && i != m_dir->currentIndex()) {
        m_dir->setCurrentIndex(i);
        m_dir->scrollTo(i);
    }
    showFiles();
}

void Dataeler::showFiles()
{
    m_file->clear();
    const QDir dir(m_folder);
    for (const QString &entry : dir.entryList(QDir::Files))
        if (entry.compare(QLatin1String("Kalvora.mdb"), Qt::CaseInsensitive) == 0)
            m_file->addItem(entry);
}

void Dataeler::writeSettings()
{
    // One quoted item, as the settings file has always been written.
    QSaveFile f(m_program.programFile(QStringLiteral("velk.ini")));
    if (!f.open(QIODevice::WriteOnly)) {
        m_program.boxes().show(ui::BoxStyle::Information,
                               f.fileName() + QStringLiteral("  ") + f.errorString());
        return;
    }
    // settingsFolder reads this back: from "path=D:/data" in quotes it takes what follows path= up
    // to the carriage return, then drops the closing quote, leaving D:/data.
    f.write((QStringLiteral("\"path=") + m_folder + QStringLiteral("\"\r\n")).toUtf8());
    // QSaveFile replaces the old settings file only here, so a failed write leaves the previous
    // one in place.
    if (!f.commit())
        m_program.boxes().show(ui::BoxStyle::Information, f.fileName() + QStringLiteral("  ") + f.errorString());
}

} // namespace core
