#include "shelldialogs.h"

#include "dialogs.h"
#include "text.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>

QList<FileFilter> ParseFileFilter(const QString& filter)
{
    QList<FileFilter> result;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        FileFilter entry { description, patterns.split(u';', Qt::SkipEmptyParts) };
        for (QString& p : entry.patterns)
            p = p.trimmed();
        if (entry.patterns.isEmpty())
            entry.patterns.append(QStringLiteral("*"));
        result.append(entry);
    }
    return result;
}

QStringList ToNameFilters(const QList<FileFilter>& filters)
{
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList result;
    for (const FileFilter& f : filters) {
        QString description = f.description;
        description.remove(trailingPatterns);
        result.append(description + QStringLiteral(" (") + f.patterns.join(u' ') + u')');
    }
    return result;
}

QString WithDefaultExt(const QString& fileName, const QString& ext)
{
    QString bare = ext;
    if (bare.startsWith(u'.'))
        bare.remove(0, 1);
    if (fileName.isEmpty() || bare.isEmpty() || !ExtractFileExt(fileName).isEmpty())
        return fileName;
    return fileName + u'.' + bare;
}

QString FilterExtension(const FileFilter& filter)
{
    static const QRegularExpression named(QStringLiteral("^\\*(\\.[^*?\\[\\].]+)$"));
    const QRegularExpressionMatch match = named.match(filter.patterns.value(0));
    return match.hasMatch() ? match.captured(1) : QString();
}

QString DialogStartFolder(const QString& folder)
{
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

bool TPTFileDialog::run(bool save, bool overwritePrompt)
{
    const QList<FileFilter> filters = ParseFileFilter(Filter);
    const QStringList nameFilters = ToNameFilters(filters);
    QString folder = InitialDir.isEmpty() ? ExtractFilePath(FileName) : InitialDir;
    QString proposal = FileName;
    int filterIndex = FilterIndex;
    const bool several = AllowMultiSelect && !save;
    // Shown again, at the name refused, for as long as the user will not
    // replace the file the name leads to.
    for (;;) {
        ShownDialog shown;
        shown.kind = save ? ShownDialog::Save : ShownDialog::Open;
        shown.title = Title;
        shown.filters = nameFilters;
        shown.initialFolder = folder;
        shown.startFolder = DialogStartFolder(folder);
        shown.preset = ExtractFileName(proposal);

        QStringList chosen;
        int chosenFilter = 0;
        if (DialogSeam::IsEnabled()) {
            DialogSeam::TakeFileNames(chosen, chosenFilter);
            if (!several && chosen.size() > 1)
                chosen = chosen.mid(0, 1);
        } else {
            QFileDialog dialog(QApplication::activeWindow(), Title, shown.startFolder);
            dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            dialog.setFileMode(save ? QFileDialog::AnyFile : several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
            // The question about an existing file is asked below, about the
            // name that is written, which the dialog does not know.
            dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
            dialog.setNameFilters(nameFilters);
            if (filterIndex >= 1 && filterIndex <= nameFilters.size())
                dialog.selectNameFilter(nameFilters[filterIndex - 1]);
            if (!proposal.isEmpty())
                dialog.selectFile(ExtractFileName(proposal));
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
                chosen = dialog.selectedFiles();
                chosenFilter = int(nameFilters.indexOf(dialog.selectedNameFilter())) + 1;
            }
        }
        chosen.removeAll(QString());
        if (chosenFilter > 0)
            filterIndex = chosenFilter;
        // A bare name is saved as the type chosen, not as the default one.
        QString extension = DefaultExt;
        if (save && !extension.isEmpty()) {
            const QString named = FilterExtension(filters.value(filterIndex - 1));
            if (!named.isEmpty())
                extension = named;
        }
        for (QString& name : chosen)
            name = WithDefaultExt(name, extension);
        if (save && !chosen.isEmpty())
            chosen.first() = WrittenName ? WrittenName(chosen.first(), filterIndex) : chosen.first();
        shown.answer = chosen.value(0);
        shown.answers = chosen;
        DialogSeam::RecordDialog(shown);
        if (chosen.isEmpty())
            return false;
        if (save && overwritePrompt && !ReplaceConfirmed(chosen.first())) {
            proposal = chosen.first();
            folder = ExtractFilePath(proposal);
            continue;
        }
        Files = chosen;
        FileName = chosen.first();
        FilterIndex = filterIndex;
        return true;
    }
}

bool ReplaceConfirmed(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return MessageBox(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
               QStringLiteral("Confirm Save As"), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2)
        == IDYES;
}

namespace {
// A folder dialog that makes a typed folder which does not exist yet, where
// the plain one would refuse it as not found.
class NewFolderDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty() && !QFileInfo::exists(chosen.first()) && !QDir().mkpath(chosen.first())) {
            QMessageBox::warning(this, windowTitle(),
                QStringLiteral("The folder \"%1\" cannot be made.").arg(QDir::toNativeSeparators(chosen.first())));
            return;
        }
        QFileDialog::accept();
    }
};
} // namespace

bool TPTFolderBrowseDlg::Execute()
{
    ShownDialog shown;
    shown.kind = ShownDialog::Folder;
    shown.title = Title;
    shown.initialFolder = SelectedFolder;
    shown.startFolder = DialogStartFolder(SelectedFolder);

    QString chosen;
    int unusedFilter = 0;
    if (DialogSeam::IsEnabled()) {
        DialogSeam::TakeFileName(chosen, unusedFilter);
        if (CreateFolders && !chosen.isEmpty() && !QFileInfo::exists(chosen))
            QDir().mkpath(chosen);
    } else if (CreateFolders) {
        NewFolderDialog dialog(QApplication::activeWindow(), Title, shown.startFolder);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    } else {
        chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), Title, shown.startFolder);
    }
    shown.answer = chosen;
    DialogSeam::RecordDialog(shown);
    if (chosen.isEmpty())
        return false;
    SelectedFolder = chosen;
    return true;
}
