#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;
class UserInterface;

// The folder dialog: a drive list, a folder list and a box showing the
// folder list's path, which is always the chosen folder. OK hands the
// folder to the purpose it was opened for (the sound folder of the settings
// dialog); OK and Cancel close it.
class frmPaths : public QDialog
{
    Q_OBJECT
public:
    enum class Purpose { Wave };

    frmPaths(UserInterface& ui, Purpose purpose, QWidget* parent = nullptr);

    Purpose purpose() const { return m_purpose; }
    // The folder list's path.
    QString folder() const { return m_folder; }
    // Moves the folder list (a folder that does not exist is ignored).
    void setFolder(const QString& path);
    // Chooses a drive by its root path, as the drive list does. A drive that
    // is not ready is refused with a message and the list goes back.
    bool chooseDrive(const QString& root);

    QComboBox* drvDrive() const { return m_drives; }
    QTreeView* dirFolders() const { return m_tree; }
    QLineEdit* txtPath() const { return m_path; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

signals:
    // OK: the chosen folder, for the purpose given.
    void folderChosen(const QString& folder);

private:
    void driveActivated(int index);
    void folderSelected();
    QString driveOf(const QString& path) const;

    UserInterface& m_ui;
    Purpose m_purpose;
    QString m_folder;
    QString m_drive;
    QComboBox* m_drives = nullptr;
    QTreeView* m_tree = nullptr;
    QFileSystemModel* m_model = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
