// The thumbnail window's web album: building it, previewing a project and
// uploading one.
#include "thumbwindow.h"

#include "albumrecord.h"
#include "atomicfile.h"
#include "dialogs.h"
#include "imagescrollbox.h"
#include "paths.h"
#include "spinedit.h"
#include "statusbar.h"
#include "text.h"
#include "thumbbatch.h"
#include "htmloptionsdialog.h"
#include "projectpicker.h"
#include "thumbnames.h"
#include "thumbproject.h"

#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

namespace {
bool HasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}
} // namespace

void TThumbWindow::CreateHtml()
{
    if (Busy())
        return;
    FlushPercent();
    if (EdDest->text().trimmed().isEmpty()) {
        Refuse(QStringLiteral("Please choose the folder the web pages go into (Dest folder)"));
        return;
    }
    // Everything in the web folder may be uploaded, so it cannot be one that
    // holds keys or settings.
    const QString placeProblem = WebFolderPlaceProblem(EdDest->text().trimmed());
    if (!placeProblem.isEmpty()) {
        Refuse(placeProblem + QStringLiteral("\nPlease choose a folder of its own for the web pages (Dest folder)."));
        return;
    }
    if (TPC->Value() <= 0) {
        Refuse(QStringLiteral("The thumbnail percentage must be above 0"));
        return;
    }
    for (const QString& picture : Pictures) {
        if (HasControlCharacter(picture)) {
            Refuse(QStringLiteral("The name of the picture %1 holds a control character and cannot be put into a web page")
                       .arg(picture));
            return;
        }
    }

    THtmlOptionsDialog dialog;
    dialog.EdHTML->setText(LastHtmlName);
    ExecModal(dialog);
    if (dialog.Cancelled)
        return;

    LastHtmlName = dialog.EdHTML->text();
    PageStyle.tableWidth = dialog.EdWidth->Value();
    PageStyle.heading = dialog.EdTitle->text();
    PageStyle.cellSpacing = 10;
    PageStyle.cellPadding = 10;
    PageStyle.columns = ColumnsFor(PageStyle.tableWidth, ThumbnailWidth, PageStyle.cellSpacing, PageStyle.cellPadding);
    PageStyle.pageColour = WindowsColour(THtmlOptionsDialog::BoxColour(dialog.EdPageColor));
    PageStyle.frameColour = WindowsColour(THtmlOptionsDialog::BoxColour(dialog.EdFrameColor));
    PageStyle.headingFont = THtmlOptionsDialog::PageFontOf(dialog.EdHeader);
    PageStyle.headingColour = WindowsColour(THtmlOptionsDialog::BoxColour(dialog.EdHeader));
    PageStyle.thumbnailFont = THtmlOptionsDialog::PageFontOf(dialog.EdThumb);
    IndexPageName = ::IndexPageName(LastHtmlName);

    const QString destination = CheckedDestination();
    if (destination.isEmpty())
        return;
    const QString picturesFolder = JoinPath(destination, QLatin1String(PicturesFolderName));
    if (!ForceFolder(picturesFolder)) {
        Refuse(QStringLiteral("Unable to create the folder %1").arg(picturesFolder));
        return;
    }

    // Browsers show few of the seven types: the album's thumbnails are
    // written in one they show, whatever the save type.
    const int chosenType = ChosenSaveType();
    const int saveType = WebSaveTypeIndex(chosenType);
    m_webTypeNote.clear();
    if (saveType != chosenType) {
        const QString typeName = QString::fromLatin1(SaveTypeRow(chosenType).itemText).trimmed();
        m_webTypeNote = QStringLiteral("Web browsers cannot show %1 pictures, so the web album's thumbnails are "
                                       "written as JPEG; pictures of such types are shown on their pages as JPEG, "
                                       "with the original to download.")
                            .arg(typeName);
        if (!m_webTypeTold) {
            m_webTypeTold = true;
            MessageBox(m_webTypeNote, QStringLiteral("Morvell!"), MB_OK | MB_ICONINFORMATION);
        }
    }
    std::vector<TThumbJob> jobs;
    m_batchNames = AlbumNames(Pictures, EdPrefix->text(), CBInclude->isChecked(), TPC->text());
    for (qsizetype i = 0; i < Pictures.size(); ++i) {
        const QString& picture = Pictures[i];
        const TAlbumNames& names = m_batchNames[i];
        const QString fileName = ExtractFileName(picture);
        TThumbJob job;
        job.source = picture;
        job.targetWithoutExt = JoinPath(destination, names.thumbnailStem);
        job.saveTypeIndex = saveType;
        job.percent = TPC->Value();
        job.copyTo = JoinPath(picturesFolder, names.copyName);
        job.pageFile = JoinPath(picturesFolder, names.pageName);
        job.pageBytes = JoinLinesCrlf(PicturePage(PageStyle, fileName, IndexPageName, names.copyName));
        job.viewFile = JoinPath(picturesFolder, names.viewName);
        job.viewPageBytes = JoinLinesCrlf(PicturePage(PageStyle, fileName, IndexPageName, names.viewName, names.copyName));
        jobs.push_back(job);
    }
    RunBatch(std::move(jobs), true);
}

void TThumbWindow::FinishWebAlbum()
{
    const int count = m_batch->Count();
    for (int i = 0; i < count; ++i) {
        const TThumbResult result = m_batch->Result(i);
        if (result.ok || !result.done)
            continue;
        Refuse(QStringLiteral("The web pages were not finished: the picture %1 could not be made.\n%2")
                   .arg(m_batchPictures.value(i), result.error));
        return;
    }

    for (int i = 0; i < count; ++i)
        if (!m_batch->Result(i).done)
            return;
    const QString destination = EdDest->text().trimmed();
    const QString picturesFolder = JoinPath(destination, QLatin1String(PicturesFolderName));
    QStringList names;
    QStringList thumbnails;
    QStringList pages;
    TThumbProject project;
    project.htmlName = JoinPath(destination, IndexPageName);
    for (int i = 0; i < count; ++i) {
        const TThumbResult result = m_batch->Result(i);
        const TAlbumNames& made = m_batchNames.value(i);
        names << ExtractFileName(m_batchPictures.value(i));
        thumbnails << ExtractFileName(result.thumbnailPath);
        pages << made.pageName;
        project.thumbnails.append({ i, result.thumbnailPath });
        project.pictures << JoinPath(picturesFolder, made.copyName);
        if (result.viewWritten)
            project.pictures << JoinPath(picturesFolder, made.viewName);
        project.pages << JoinPath(picturesFolder, made.pageName);
    }
    if (count > 0)
        LastThumbnailPath = m_batch->Result(count - 1).thumbnailPath;

    QString error;
    const QString indexPath = JoinPath(destination, IndexPageName);
    if (!WriteFileAtomically(indexPath, JoinLinesCrlf(IndexPage(PageStyle, names, thumbnails, pages)), &error)) {
        Refuse(QStringLiteral("The index page %1 was not written.\n%2").arg(indexPath, error));
        return;
    }
    // What this build wrote, so only these files are ever previewed or sent.
    QStringList albumFiles { indexPath };
    for (const auto& thumbnail : project.thumbnails)
        albumFiles << thumbnail.second;
    albumFiles << project.pictures << project.pages;
    if (!RecordAlbumFiles(destination, IndexPageName, albumFiles, &error)) {
        Refuse(QStringLiteral("The record of the web album in %1 was not written.\n%2").arg(destination, error));
        return;
    }
    const QString projectFile = ProjectFilePath(ProjectFolder(), ProjectNameFor(LastHtmlName));
    if (!WriteProjectFile(projectFile, project, &error)) {
        Refuse(QStringLiteral("The project file %1 was not written.\n%2").arg(projectFile, error));
        return;
    }
    if (Count > 0) {
        Current = Count - 1;
        ShowCurrent();
    }
    // What was made, and where, across the whole bar until the next picture.
    QString done = QStringLiteral("Wrote %1 page%2 (%3 and %4 picture page%5) in %6")
                       .arg(count + 1)
                       .arg(count + 1 == 1 ? "" : "s")
                       .arg(IndexPageName)
                       .arg(count)
                       .arg(count == 1 ? "" : "s")
                       .arg(destination);
    if (!m_webTypeNote.isEmpty())
        done += QStringLiteral("; thumbnails as JPEG");
    SB1->SetSimpleText(done);
    SB1->SetSimplePanel(true);
    SB1->setToolTip(done);
}

QString TThumbWindow::PickProject()
{
    TProjectPicker picker(ProjectFolder());
    if (!IndexPageName.isEmpty())
        picker.CBProjects->setEditText(ProjectNameFor(IndexPageName));
    else if (picker.CBProjects->count() > 0)
        picker.CBProjects->setCurrentIndex(0);
    ExecModal(picker);
    if (picker.Cancelled)
        return {};
    const QString name = picker.CBProjects->currentText();
    const QString problem = ProjectNameProblem(name);
    if (!problem.isEmpty()) {
        Refuse(problem);
        return {};
    }
    return name;
}

bool TThumbWindow::ReadPickedProject(const QString& name, TThumbProject& project)
{
    QString error;
    if (!QFileInfo::exists(ProjectFilePath(ProjectFolder(), name))) {
        Refuse(QStringLiteral("There is no project called \"%1\"").arg(name));
        return false;
    }
    if (!ReadProjectFile(ProjectFilePath(ProjectFolder(), name), project, &error)) {
        Refuse(QStringLiteral("The project \"%1\" cannot be read.\n%2").arg(name, error));
        return false;
    }
    return true;
}

void TThumbWindow::Preview()
{
    if (Busy())
        return;
    const QString name = PickProject();
    if (name.isEmpty())
        return;
    TThumbProject project;
    if (!ReadPickedProject(name, project))
        return;
    if (project.htmlName.isEmpty()) {
        Refuse(QStringLiteral("The project \"%1\" names no web page").arg(name));
        return;
    }
    // Only the index page the thumbnail window wrote for this project is
    // shown, never another page a project names.
    const QString problem = IndexPageProblem(name, project.htmlName, RememberedAlbumFolders());
    if (!problem.isEmpty()) {
        Refuse(problem);
        return;
    }
    if (m_host)
        m_host->PreviewPage(project.htmlName);
    else
        OpenWithDesktop(QUrl::fromLocalFile(project.htmlName));
}

void TThumbWindow::Upload()
{
    if (Busy())
        return;
    const QString name = PickProject();
    if (name.isEmpty())
        return;
    TThumbProject project;
    if (!ReadPickedProject(name, project))
        return;
    const QString problem = CheckWebAlbum(project.htmlName, RememberedAlbumFolders()).problem;
    if (!problem.isEmpty()) {
        Refuse(problem);
        return;
    }
    if (m_host)
        m_host->UploadProject(ProjectFilePath(ProjectFolder(), name));
}
