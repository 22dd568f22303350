/*
 * Keeps a drive list, a folder tree and a read-only path box on one chosen folder, m_folder. A
 * choice in the tree or in the drive list ends in setFolder, which checks the folder, stores it
 * and moves the other controls with signals blocked, so that the update does not start a second
 * round. OK emits the stored folder and closes the dialog; Cancel emits nothing. The constructor
 * has to create the path box, model, tree and drive list before its closing setFolder call, which
 * uses them all.
 */
#include "frmPaths.h"

#include "app/StartupWindows.h"
#include "app/UserInterface.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "ui/widgets/DialogButtons.h"

#include <QDialogButtonBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

frmPaths::frmPaths(UserInterface& ui, Purpose purpose, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_purpose(purpose)
{
    setObjectName(QStringLiteral("frmPaths"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(PathsTexts::caption());
    // The dialog deletes itself once closed, so it must be created with new and not be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("txtPath"));
    m_path->setReadOnly(true);
    m_path->setAccessibleName(text(3824));

    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QString());
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("dirFolders"));
    m_tree->setAccessibleName(text(3825));
    m_tree->setModel(m_model);
    // Column 0 holds the folder names; the file columns after it are hidden.
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_tree->hideColumn(c);
    m_tree->header()->hide();
    m_tree->setMinimumSize(320, 260);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &frmPaths::folderSelected);
    // The folders come in as they are read: keep the chosen one in sight.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this] { m_tree->scrollTo(m_tree->currentIndex()); });

    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("drvDrive"));
    m_drives->setAccessibleName(text(3826));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        QString label = root;
        if (!volume.displayName().isEmpty() && volume.displayName() != root)
            label += QStringLiteral(" [") + volume.displayName() + u']';
        // The root path travels as item data, because the label may differ: root "D:/" with the
        // name "Data" reads "D:/ [Data]". Both findData and driveActivated work on the root.
        m_drives->addItem(label, root);
    }
    connect(m_drives, &QComboBox::activated, this, &frmPaths::driveActivated);

    const OkCancelButtons buttons = makeOkCancelButtons(this, PathsTexts::okCaption(), PathsTexts::cancelCaption());
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    // The folder is emitted before accept() closes the dialog, so a listener can still ask it for
    // its purpose.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        emit folderChosen(m_folder);
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_path);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_drives);
    layout->addWidget(buttons.box);

    // The folder list starts at the console's own folder.
    QString start = Settings::consoleFolder();
    // mkpath creates a missing folder and also succeeds for an existing one; the home folder is
    // taken only when no folder is set or it cannot be made.
    if (start.isEmpty() || !QDir().mkpath(start))
        start = QDir::homePath();
    setFolder(start);
}

void frmPaths::setFolder(const QString& path)
{
    // One spelling for each folder: "C:/Sounds/../Waves/" becomes "C:/Waves".
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (!QDir(clean).exists())
        return;
    m_folder = clean;
    m_path->setText(QDir::toNativeSeparators(clean));
    const QModelIndex index = m_model->index(clean);
    // After a click in the tree the index is already current, so the clicked folder is not
    // expanded as well.
    if (index.isValid() && m_tree->currentIndex() != index) {
        const QSignalBlocker block(m_tree->selectionModel());
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index);
        m_tree->expand(index);
    }
    m_drive = driveOf(clean);
    // A root that is not in the list gives -1, and the list then keeps its entry.
    const int i = m_drives->findData(m_drive);
    if (i >= 0) {
        const QSignalBlocker block(m_drives);
        m_drives->setCurrentIndex(i);
    }
}

bool frmPaths::chooseDrive(const QString& root)
{
    const QStorageInfo volume(root);
    if (!volume.isValid() || !volume.isReady()) {
        m_ui.messageBox(PathsTexts::deviceUnavailable(), windowTitle(), MessageIcon::Critical);
        // The list already shows the refused drive. m_drive still holds the previous one, because
        // setFolder has not run.
        const int i = m_drives->findData(m_drive);
        const QSignalBlocker block(m_drives);
        m_drives->setCurrentIndex(i);
        return false;
    }
    setFolder(root);
    return true;
}

void frmPaths::driveActivated(int index)
{
    chooseDrive(m_drives->itemData(index).toString());
}

void frmPaths::folderSelected()
{
    const QString path = m_model->filePath(m_tree->currentIndex());
    if (!path.isEmpty())
        setFolder(path);
}

QString frmPaths::driveOf(const QString& path) const
{
    return QStorageInfo(path).rootPath();
}
