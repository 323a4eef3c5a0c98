#pragma once
// The shell dialogs of the forms: open, save and folder choice. They hold
// their settings as the program code sets them, run over QFileDialog, and
// take their answers from the test seam while it is on.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// One entry of a filter such as "Slide show files (*.ssh)|*.ssh".
struct FileFilter {
    QString description;
    QStringList patterns;
};

// Splits "Text|*.a;*.b|Any|*.*" into its pairs. A description without
// patterns takes "*".
QList<FileFilter> ParseFileFilter(const QString& filter);
// The pairs as Qt name filters: "Text (*.a *.b)". A description that already
// ends in a bracketed pattern list has it replaced, not repeated.
QStringList ToNameFilters(const QList<FileFilter>& filters);
// The name with ".ext" appended when it has no extension and ext is not empty
// (ext may be given with or without its dot).
QString WithDefaultExt(const QString& fileName, const QString& ext);
// The extension a filter names with its first pattern ("*.tif" -> ".tif");
// empty for one that names none ("*.*", "*").
QString FilterExtension(const FileFilter& filter);

// True when nothing has the name, or the user says the file may be replaced
// (a box that names it, No by default).
bool ReplaceConfirmed(const QString& path);

// Where a file or folder dialog opens: the given folder when it exists, else
// the user's pictures folder, else home; never the process's working folder.
QString DialogStartFolder(const QString& folder);

class TPTFileDialog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString Filter; // "Description|patterns|..."
    int FilterIndex = 1; // 1-based; set to the filter chosen
    QString FileName; // the start name, and the chosen file after Execute
    QString InitialDir;
    // Given to a chosen name without an extension. In a save dialog the
    // filter chosen decides: its extension when it names one, else this.
    QString DefaultExt;
    QString Title;
    // Open only: several files may be chosen at once; Files then holds them
    // in the dialog's order (FileName is the first).
    bool AllowMultiSelect = false;
    QStringList Files; // the chosen files after Execute

    // Save only: the name the program writes for a chosen name (the
    // default extension already added) and filter (1-based), where it adds
    // an extension of its own. FileName is then that name, and an existing file of that name
    // is asked about.
    std::function<QString(const QString& chosen, int filterIndex)> WrittenName;

protected:
    bool run(bool save, bool overwritePrompt = true);
};

class TPTOpenDlg : public TPTFileDialog {
    Q_OBJECT
public:
    using TPTFileDialog::TPTFileDialog;
    // True when a file was chosen; FileName then holds it.
    bool Execute() { return run(false); }
};

class TPTSaveDlg : public TPTFileDialog {
    Q_OBJECT
public:
    using TPTFileDialog::TPTFileDialog;
    // The dialog asks before an existing file is written (the name with
    // DefaultExt and WrittenName applied), once. Off where the
    // program asks its own question about an existing file (replace, append,
    // cancel), so that the user is not asked twice.
    bool OverwritePrompt = true;
    bool Execute() { return run(true, OverwritePrompt); }
};

class TPTFolderBrowseDlg : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString SelectedFolder; // the start folder, and the chosen one after Execute
    QString Title;
    // The dialog has a create-folder button: a typed name of a folder that
    // does not exist yet is taken, and the folder is made.
    bool CreateFolders = false;

    bool Execute();
};
