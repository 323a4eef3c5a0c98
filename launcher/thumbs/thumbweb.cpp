// The thumbnail window's web album: building it, previewing a project and
// uploading one.
#include "thumbform1.h"

#include "atomicfile.h"
#include "dialogs.h"
#include "imagescrollbox.h"
#include "paths.h"
#include "spinedit.h"
#include "statusbar.h"
#include "text.h"
#include "thumbbatch.h"
#include "thumbform2.h"
#include "thumbform3.h"
#include "thumbnames.h"
#include "thumbproject.h"

#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QUrl>
#include <algorithm>

namespace {
bool HasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}
} // namespace

void TThumbForm1::CreateHtml()
{
    if (Busy())
        return;
    FlushPercent();
    if (EdDest->text().trimmed().isEmpty()) {
        Refuse(QStringLiteral("Please choose the folder the web pages go into (Dest folder)"));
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

    TThumbForm2 dialog;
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
    PageStyle.pageColour = WindowsColour(TThumbForm2::BoxColour(dialog.EdPageColor));
    PageStyle.frameColour = WindowsColour(TThumbForm2::BoxColour(dialog.EdFrameColor));
    PageStyle.headingFont = TThumbForm2::PageFontOf(dialog.EdHeader);
    PageStyle.headingColour = WindowsColour(TThumbForm2::BoxColour(dialog.EdHeader));
    PageStyle.thumbnailFont = TThumbForm2::PageFontOf(dialog.EdThumb);
    IndexPageName = ::IndexPageName(LastHtmlName);

    const QString destination = CheckedDestination();
    if (destination.isEmpty())
        return;
    const QString picturesFolder = JoinPath(destination, QLatin1String(PicturesFolderName));
    if (!ForceFolder(picturesFolder)) {
        Refuse(QStringLiteral("Unable to create the folder %1").arg(picturesFolder));
        return;
    }

    std::vector<TThumbJob> jobs;
    const int saveType = ChosenSaveType();
    for (const QString& picture : Pictures) {
        const QString fileName = ExtractFileName(picture);
        TThumbJob job;
        job.source = picture;
        job.targetWithoutExt = JoinPath(destination, WithoutPictureExtension(SaveNameFor(picture)));
        job.saveTypeIndex = saveType;
        job.percent = TPC->Value();
        job.copyTo = JoinPath(picturesFolder, fileName);
        job.pageFile = JoinPath(picturesFolder, PicturePageName(fileName));
        job.pageBytes = JoinLinesCrlf(PicturePage(PageStyle, fileName, IndexPageName));
        jobs.push_back(job);
    }
    RunBatch(std::move(jobs), true);
}

void TThumbForm1::FinishWebAlbum()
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
    TThumbProject project;
    project.htmlName = JoinPath(destination, IndexPageName);
    for (int i = 0; i < count; ++i) {
        const TThumbResult result = m_batch->Result(i);
        const QString fileName = ExtractFileName(m_batchPictures.value(i));
        names << fileName;
        thumbnails << ExtractFileName(result.thumbnailPath);
        project.thumbnails.append({ i, result.thumbnailPath });
        project.pictures << JoinPath(picturesFolder, fileName);
        project.pages << JoinPath(picturesFolder, PicturePageName(fileName));
    }
    if (count > 0)
        LastThumbnailPath = m_batch->Result(count - 1).thumbnailPath;

    QString error;
    const QString indexPath = JoinPath(destination, IndexPageName);
    if (!WriteFileAtomically(indexPath, JoinLinesCrlf(IndexPage(PageStyle, names, thumbnails)), &error)) {
        Refuse(QStringLiteral("The index page %1 was not written.\n%2").arg(indexPath, error));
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
        SB1->SetPanelText(2, QStringLiteral("Saved O.K."));
    }
}

QString TThumbForm1::PickProject()
{
    TThumbForm3 picker(ProjectFolder());
    if (!IndexPageName.isEmpty())
        picker.CBProjects->setEditText(ProjectNameFor(IndexPageName));
    else if (picker.CBProjects->count() > 0)
        picker.CBProjects->setCurrentIndex(0);
    ExecModal(picker);
    return picker.Cancelled ? QString() : picker.CBProjects->currentText();
}

void TThumbForm1::Preview()
{
    if (Busy())
        return;
    const QString name = PickProject();
    if (name.isEmpty())
        return;
    TThumbProject project;
    QString error;
    if (!ReadProjectFile(ProjectFilePath(ProjectFolder(), name), project, &error)) {
        Refuse(QStringLiteral("There is no project called \"%1\"").arg(name));
        return;
    }
    if (project.htmlName.isEmpty()) {
        Refuse(QStringLiteral("The project \"%1\" names no web page").arg(name));
        return;
    }
    if (m_host)
        m_host->PreviewPage(project.htmlName);
    else
        OpenWithDesktop(QUrl::fromLocalFile(project.htmlName));
}

void TThumbForm1::Upload()
{
    if (Busy())
        return;
    const QString name = PickProject();
    if (name.isEmpty())
        return;
    const QString projectFile = ProjectFilePath(ProjectFolder(), name);
    TThumbProject project;
    if (!ReadProjectFile(projectFile, project)) {
        Refuse(QStringLiteral("There is no project called \"%1\"").arg(name));
        return;
    }
    if (m_host)
        m_host->UploadProject(projectFile);
}
