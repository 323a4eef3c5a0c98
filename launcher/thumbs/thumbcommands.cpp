// The thumbnail window's commands: showing, making, rotating and saving
// thumbnails, Save all, Open and the folder boxes.
#include "thumbwindow.h"

#include "dialogs.h"
#include "gauge.h"
#include "imagescrollbox.h"
#include "imagetransforms.h"
#include "paths.h"
#include "shelldialogs.h"
#include "spinedit.h"
#include "statusbar.h"
#include "text.h"
#include "thumbbatch.h"
#include "thumbfiles.h"
#include "thumbnames.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QTimer>
#include <QToolButton>

namespace {
const QString BoxCaption = QStringLiteral("Morvell!");

// The seven formats the window reads, for the open dialog.
const QString PictureFilter = QStringLiteral(
    "All pictures|*.bmp;*.jpg;*.jpeg;*.tif;*.tiff;*.wmf;*.pcx;*.png;*.tga;*.BMP;*.JPG;*.JPEG;*.TIF;*.TIFF;*.WMF;*.PCX;*.PNG;*.TGA"
    "|Bitmaps (*.bmp)|*.bmp|JPEG pictures (*.jpg)|*.jpg;*.jpeg|TIFF pictures (*.tif)|*.tif;*.tiff"
    "|Metafiles (*.wmf)|*.wmf|PCX pictures (*.pcx)|*.pcx|PNG pictures (*.png)|*.png|Targa pictures (*.tga)|*.tga"
    "|All files|*");
} // namespace

void TThumbWindow::Refuse(const QString& text)
{
    MessageBox(text, BoxCaption, MB_OK | MB_ICONERROR);
}

void TThumbWindow::UpdateNavigation()
{
    const bool idle = !Busy();
    if (Count <= 1) {
        for (QAction* action : { ActFirst, ActPrevious, ActNext, ActLast })
            action->setEnabled(false);
        return;
    }
    ActFirst->setEnabled(idle && Current > 0);
    ActPrevious->setEnabled(idle && Current > 0);
    ActNext->setEnabled(idle && Current < Count - 1);
    ActLast->setEnabled(idle && Current < Count - 1);
}

void TThumbWindow::SetCommandsEnabled(bool enabled)
{
    for (QAction* action : { ActOpen, ActSave, ActSaveAll, ActRot90, ActRot180, ActRot270, ActHTML, ActPreview, ActUpload })
        action->setEnabled(enabled);
    Panel4->setEnabled(enabled);
    UpdateNavigation();
}

void TThumbWindow::Move(int index)
{
    if (Busy() || Count <= 0)
        return;
    Current = qBound(0, index, Count - 1);
    ShowCurrent();
}

QString TThumbWindow::SaveNameFor(const QString& picture) const
{
    return ProposedSaveName(EdPrefix->text(), CBInclude->isChecked(), TPC->text(), ExtractFileName(picture));
}

void TThumbWindow::ShowCurrent()
{
    if (Count <= 0 || Current < 0 || Current >= Count || Current >= Pictures.size()) {
        UpdateNavigation();
        return;
    }
    UpdateNavigation();
    const QString picture = Pictures[Current];
    const bool loaded = IS1->LoadFromFile(picture);
    if (loaded) {
        IS1->Redraw(true);
        MakeThumbnail();
    } else {
        // Nothing of the picture shown before may be saved under this one's name.
        IS1->Clear();
        IS2->Clear();
    }
    // A picture whose name repeats an earlier one's gets the name Save all gives it.
    const QVector<TAlbumNames> names = AlbumNames(Pictures, EdPrefix->text(), CBInclude->isChecked(), TPC->text());
    const QString proposed = SaveNameFor(picture);
    EdSaveName->setText(WithoutPictureExtension(proposed) == names[Current].thumbnailStem ? proposed
                                                                                          : names[Current].thumbnailStem);
    SB1->SetSimplePanel(false);
    SB1->setToolTip(QString());
    SB1->SetPanelText(0, QStringLiteral("Picture %1 of %2").arg(Current + 1).arg(Count));
    SB1->SetPanelText(1, ExtractFileName(picture));
    SB1->SetPanelText(2, QStringLiteral("Not saved"));
    if (!loaded && !m_quietLoad)
        Refuse(QStringLiteral("Unable to show %1\n%2").arg(picture, IS1->ErrorText()));
}

void TThumbWindow::MakeThumbnail()
{
    const TDibGraphic& picture = IS1->Graphic();
    const QSize size = ThumbnailSize(QSize(picture.Width(), picture.Height()), TPC->Value());
    TDibGraphic thumbnail;
    if (!MakeThumbnailPicture(picture, size, thumbnail)) {
        IS2->Clear();
        return;
    }
    IS2->Graphic() = thumbnail;
    ThumbnailWidth = thumbnail.Width();
    IS2->resize(thumbnail.Width(), thumbnail.Height());
    IS2->Redraw(true);
}

int TThumbWindow::ChosenSaveType()
{
    if (CBSave->currentIndex() < 0 || CBSave->currentIndex() >= SaveTypeCount)
        CBSave->setCurrentIndex(JpegSaveTypeIndex);
    return CBSave->currentIndex();
}

bool TThumbWindow::SaveThumbnail(const QString& pathWithoutExt, QString* errorText)
{
    TProtectedFiles pictures;
    pictures.AddAll(Pictures);
    QString written;
    QString error;
    const bool saved = WriteThumbnailFile(IS2->Graphic(), pathWithoutExt, ChosenSaveType(), pictures, &written, &error);
    LastThumbnailPath = written;
    SB1->SetPanelText(2, saved ? QStringLiteral("Saved O.K.") : QStringLiteral("Not saved"));
    if (errorText)
        *errorText = error;
    return saved;
}

QString TThumbWindow::CheckedDestination()
{
    const QString destination = EdDest->text().trimmed();
    if (destination.isEmpty()) {
        Refuse(QStringLiteral("Please choose the folder the thumbnails go into (Dest folder)"));
        return {};
    }
    if (!ForceFolder(destination)) {
        Refuse(QStringLiteral("Unable to create the folder %1").arg(destination));
        return {};
    }
    return destination;
}

void TThumbWindow::Save()
{
    if (Busy())
        return;
    FlushPercent();
    if (IS2->Graphic().IsEmpty()) {
        Refuse(QStringLiteral("There is no thumbnail to save"));
        return;
    }
    const QString name = WithoutPictureExtension(EdSaveName->text().trimmed());
    if (name.isEmpty()) {
        Refuse(QStringLiteral("Please give the thumbnail a name (Save as)"));
        return;
    }
    const QString destination = CheckedDestination();
    if (destination.isEmpty())
        return;
    QString error;
    if (!SaveThumbnail(JoinPath(destination, name), &error))
        Refuse(QStringLiteral("The thumbnail was not saved\n%1").arg(error));
}

void TThumbWindow::SaveAll()
{
    if (Busy() || Count <= 0)
        return;
    FlushPercent();
    if (TPC->Value() <= 0) {
        Refuse(QStringLiteral("The thumbnail percentage must be above 0"));
        return;
    }
    const QString destination = CheckedDestination();
    if (destination.isEmpty())
        return;
    std::vector<TThumbJob> jobs;
    const int saveType = ChosenSaveType();
    // Pictures whose names differ only in their extension get thumbnails of their own.
    const QVector<TAlbumNames> names = AlbumNames(Pictures, EdPrefix->text(), CBInclude->isChecked(), TPC->text());
    for (qsizetype i = 0; i < Pictures.size(); ++i) {
        TThumbJob job;
        job.source = Pictures[i];
        job.targetWithoutExt = JoinPath(destination, names[i].thumbnailStem);
        job.saveTypeIndex = saveType;
        job.percent = TPC->Value();
        jobs.push_back(job);
    }
    RunBatch(std::move(jobs), false);
}

void TThumbWindow::RunBatch(std::vector<TThumbJob> jobs, bool web)
{
    m_batchActive = true;
    m_batchIsWeb = web;
    m_batchPictures = Pictures;
    m_batchDone = 0;
    const int generation = ++m_batchGeneration;
    SetCommandsEnabled(false);
    CG1->SetMinValue(0);
    CG1->SetMaxValue(int(jobs.size()));
    CG1->SetProgress(0);
    CG1->setVisible(true);

    m_batch = std::make_unique<TThumbBatch>();
    m_batch->StopAtFailure = web;
    m_batch->OnDone = [this, generation](int index) {
        QMetaObject::invokeMethod(this, [this, generation, index] { BatchPictureDone(generation, index); }, Qt::QueuedConnection);
    };
    m_batch->OnFinished = [this, generation] {
        QMetaObject::invokeMethod(this, [this, generation] { BatchFinished(generation); }, Qt::QueuedConnection);
    };
    TProtectedFiles pictures;
    pictures.AddAll(m_batchPictures);
    m_batch->Start(std::move(jobs), std::move(pictures));
}

void TThumbWindow::BatchPictureDone(int generation, int index)
{
    if (generation != m_batchGeneration || !m_batch)
        return;
    const TThumbResult result = m_batch->Result(index);
    ++m_batchDone;
    CG1->SetProgress(m_batchDone);
    SB1->SetPanelText(0, QStringLiteral("Picture %1 of %2").arg(index + 1).arg(m_batchPictures.size()));
    SB1->SetPanelText(1, ExtractFileName(m_batchPictures.value(index)));
    SB1->SetPanelText(2, result.ok ? QStringLiteral("Saved O.K.") : QStringLiteral("Not saved"));
}

void TThumbWindow::BatchFinished(int generation)
{
    if (generation != m_batchGeneration || !m_batch)
        return;
    m_batch->Wait();
    CG1->setVisible(false);
    m_batchActive = false;
    SetCommandsEnabled(true);

    const int count = m_batch->Count();
    if (m_batchIsWeb) {
        FinishWebAlbum();
    } else {
        QStringList failures;
        for (int i = 0; i < count; ++i) {
            const TThumbResult result = m_batch->Result(i);
            if (!result.ok)
                failures << QStringLiteral("%1: %2").arg(ExtractFileName(m_batchPictures.value(i)), result.error);
        }
        if (count > 0)
            LastThumbnailPath = m_batch->Result(count - 1).thumbnailPath;
        if (Count > 0) {
            // Failures are told together below.
            m_quietLoad = !failures.isEmpty();
            Current = Count - 1;
            ShowCurrent();
            m_quietLoad = false;
            if (count > 0 && m_batch->Result(count - 1).ok)
                SB1->SetPanelText(2, QStringLiteral("Saved O.K."));
        }
        if (!failures.isEmpty()) {
            const int shown = 10;
            QString text = QStringLiteral("These thumbnails were not saved:\n") + failures.mid(0, shown).join(u'\n');
            if (failures.size() > shown)
                text += QStringLiteral("\n... and %1 more").arg(failures.size() - shown);
            Refuse(text);
        }
    }
    m_batch.reset();
}

void TThumbWindow::Open()
{
    if (Busy())
        return;
    delete m_openDialog;
    m_openDialog = new TPTOpenDlg(this);
    m_openDialog->setObjectName(QStringLiteral("OpenDialog"));
    m_openDialog->Filter = PictureFilter;
    m_openDialog->AllowMultiSelect = true;
    m_openDialog->InitialDir = EdSource->text();
    if (!m_openDialog->Execute())
        return;
    Current = 0;
    Pictures = m_openDialog->Files;
    Count = int(Pictures.size());
    ShowCurrent();
}

bool TThumbWindow::OpenPicture(const QString& file)
{
    if (Busy())
        return false;
    Pictures = QStringList { file };
    Count = 1;
    Current = 0;
    ShowCurrent();
    return true;
}

bool TThumbWindow::OpenAlbumPictures(const QStringList& files)
{
    if (Busy())
        return false;
    Pictures = files;
    Count = int(files.size());
    if (Count > 0) {
        const QString folder = ExtractFilePath(files.first());
        EdDest->setText(folder + QStringLiteral("thumbs"));
        EdSource->setText(folder.left(folder.size() - 1));
    }
    Current = 0;
    ShowCurrent();
    return true;
}

void TThumbWindow::RotatePicture(int angle)
{
    if (Busy() || IS1->Graphic().IsEmpty())
        return;
    CG1->SetMinValue(0);
    CG1->SetMaxValue(100);
    CG1->SetProgress(0);
    ::RotatePicture(IS1->Graphic(), angle, qRgb(255, 255, 255), [this](int percent) {
        CG1->SetProgress(percent);
        CG1->repaint();
    });
    IS1->Redraw(true);
    MakeThumbnail();
}

void TThumbWindow::PercentChanged()
{
    if (m_loading)
        return;
    TPCTimer->start();
}

void TThumbWindow::FlushPercent()
{
    if (TPCTimer->isActive()) {
        TPCTimer->stop();
        ActOnPercent();
    }
}

void TThumbWindow::ActOnPercent()
{
    const int percent = TPC->Value();
    if (percent <= 0)
        return;
    if (percent > 100) {
        const QString text = QStringLiteral(
            "You are trying to increase the size of this picture.\n"
            "Although this will work, if you attempt to increase the size too far\n"
            "you may find that your machine will \"hang\" when it runs out of memory.\n"
            "\n"
            "Are you sure you wish to continue ?");
        if (MessageBox(text, QStringLiteral("Warning"), MB_YESNO | MB_ICONINFORMATION) != IDYES)
            return;
    }
    MakeThumbnail();
}

void TThumbWindow::BrowseSource()
{
    FB1->SelectedFolder = EdSource->text();
    if (!FB1->Execute())
        return;
    EdSource->setText(FB1->SelectedFolder);
    if (!m_destinationChosen)
        EdDest->setText(JoinPath(FB1->SelectedFolder, QStringLiteral("thumbs")));
}

void TThumbWindow::BrowseDestination()
{
    FB1->SelectedFolder = EdDest->text();
    if (!FB1->Execute())
        return;
    EdDest->setText(FB1->SelectedFolder);
    m_destinationChosen = true;
}
