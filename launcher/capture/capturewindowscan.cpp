// The capture window's acquisitions, batch pages and hand-overs.
#include "capturewindow.h"

#include "batchnumbers.h"
#include "dialogs.h"
#include "imagescrollbox.h"
#include "gauge.h"
#include "qbsimg.h"
#include "scanfolder.h"
#include "scannedpage.h"
#include "scanner.h"
#include "statusbar.h"
#include "text.h"
#include "tiffgraphic.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolButton>

bool TCaptureWindow::Scanning() const
{
    // A missing Scanner counts as not scanning.
    return Scanner && Scanner->Busy();
}

// Copies the scan settings held by Img into Scanner, which must not be null. Returning false means
// no scan starts: either Img->UseCaere is set or a resolution is not an integer.
bool TCaptureWindow::ApplyScannerSettings()
{
    if (Img->UseCaere)
        return false;
    bool xOk = false, yOk = false;
    // Blanks around a value are trimmed, so " 300 " gives 300. "300dpi" fails and is named in the
    // error; when both values fail, ScanX is the one named.
    const int x = Img->ScanX.trimmed().toInt(&xOk);
    const int y = Img->ScanY.trimmed().toInt(&yOk);
    if (!xOk || !yOk) {
        ShowError(QStringLiteral("'%1' is not a valid integer value").arg(xOk ? Img->ScanY : Img->ScanX));
        return false;
    }
    Scanner->ShowUI = Img->ShowUI;
    Scanner->RequestedImageFormat = Img->PixelType;
    Scanner->RequestedXDpi = x;
    Scanner->RequestedYDpi = y;
    return true;
}

// Batch.BatchActive is set before Acquire runs. The scan state, page counter and gauge change only
// once Acquire accepts. For a batch, &Batch is handed to Acquire and comes back to ScanPage as
// userData.
bool TCaptureWindow::StartAcquisition(bool batch)
{
    // Pages go only into an absolute folder of this computer, made first.
    QString error;
    if (!PrepareScanFolder(Img->ScanDirectory, &error)) {
        ShowError(error);
        return false;
    }
    Scanner->FeederBatch = batch;
    if (batch)
        Batch.BatchActive = true;
    const bool started = Scanner->Acquire(
        [this](const TDibGraphic& picture, int xDpi, int yDpi, void* userData) {
            ScanPage(picture, xDpi, yDpi, userData);
        },
        batch ? &Batch : nullptr);
    if (!started) {
        ShowError(Scanner->LastError());
        return false;
    }
    m_batchScan = batch;
    m_pagesScanned = 0;
    CG1->SetMaxValue(100);
    CG1->SetProgress(0);
    SetScanning(true);
    return true;
}

void TCaptureWindow::ActAcquireSingleExecute()
{
    if (Scanning())
        return;
    // Img->ReadRegistry runs before ApplyScannerSettings reads Img's scan fields.
    TBIO->show();
    Img->ReadRegistry();
    if (ApplyScannerSettings())
        StartAcquisition(false);
}

void TCaptureWindow::ActAcquireMultipleExecute()
{
    if (Scanning())
        return;
    Img->ReadRegistry();
    if (!ApplyScannerSettings() || !StartAcquisition(true))
        return;
    // The previous batch's page list is dropped only after the new batch has started, so after a
    // failed start it can still be browsed.
    PageFiles.clear();
    CurrentPage = 0;
    UpdatePageActions();
}

void TCaptureWindow::ScanPage(const TDibGraphic& picture, int xDpi, int yDpi, void* userData)
{
    SB1->SetSimpleText(QStringLiteral("Scanned at %1 by %2").arg(xDpi).arg(yDpi));
    TBIO->show();
    // A page counts as a batch page only when userData is &Batch and the batch is still active;
    // single scans pass null.
    const bool batch = userData == &Batch && Batch.BatchActive;
    const QString extension = ScanExtensionFor(picture);
    QString name;
    if (batch) {
        Batch.BatchGraphic->AssignPicture(picture);
        // A 1-bit picture gets CCITT G4, 24 bits and more get JPEG, and anything between, such as
        // 8 bits, gets PackBits.
        Batch.BatchGraphic->Compression = picture.BitCount() == 1 ? TTiffCompression::CcittG4
            : picture.BitCount() >= 24                           ? TTiffCompression::Jpeg
                                                                 : TTiffCompression::PackBits;
        name = TakeBatchFileName(Img->ScanDirectory, extension);
        if (name.isEmpty()) {
            Scanner->Cancel();
            ShowError(QStringLiteral("The scan folder \"%1\" has no free page number left").arg(Img->ScanDirectory));
            return;
        }
    } else {
        // Every single scan is saved under the same name, scantemp plus the extension, and
        // replaces the one before it.
        name = JoinPath(Img->ScanDirectory, QStringLiteral("scantemp") + extension);
    }
    // A page that cannot be saved stops the scan; the window keeps the
    // picture, file and pages it had.
    QString error;
    if (!SaveScannedPage(picture, name, &error)) {
        Scanner->Cancel();
        ShowError(error);
        return;
    }
    // The shown picture and the stored names change only after the save succeeded.
    IS1->Graphic() = picture;
    IS1->Redraw(true);
    Extension = extension;
    if (batch) {
        PageFiles.append(name);
        ++Batch.BatchCount;
        // The new page becomes current at the last index: after three pages, CurrentPage is 2.
        CurrentPage = int(PageFiles.size()) - 1;
    }
    Img->CurrentFile = name;
    Img->LoadedType = ltNone;
    CurrentFileName = name;
    ++m_pagesScanned;
    EnablePictureActions();
}

void TCaptureWindow::AcquisitionFinished(const QString& errorText)
{
    SetScanning(false);
    // A scan that brought pages in shows it went to its end.
    CG1->SetProgress(m_pagesScanned > 0 && errorText.isEmpty() ? 100 : 0);
    if (m_batchScan && !PageFiles.isEmpty()) {
        CurrentPage = 0;
        ShowBatchPage();
    }
    if (!errorText.isEmpty())
        ShowError(errorText);
}

void TCaptureWindow::SetScanning(bool on)
{
    // The actions are switched first because a change to an action resets its tool button. The
    // buttons set afterwards therefore keep their own state, which is on only when no scan runs
    // and their flag allows it.
    for (QAction* action : { ActSelect, ActConfigure, ActAcquireSingle, ActAcquireMultiple })
        action->setEnabled(!on);
    ActCancelScan->setEnabled(on);
    // The tool buttons follow their actions; between scans they keep their
    // own state.
    ToolAcquireSingle->setEnabled(!on && m_singleEnabled);
    ToolAcquireMultiple->setEnabled(!on && m_multipleEnabled);
}

void TCaptureWindow::EnablePictureActions()
{
    for (QAction* action : ActionList1->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        action->setEnabled(!m_missingTools.contains(action));
    UpdatePageActions();
}

void TCaptureWindow::UpdatePageActions()
{
    // Page commands move through the saved pages of the last batch.
    const int count = int(PageFiles.size());
    // Keeps CurrentPage in range. Three pages and a CurrentPage of 5 give 2, so First and Previous
    // go on while Next and Last go off. With no pages the value becomes 0; with one page every
    // page command goes off.
    CurrentPage = std::clamp(CurrentPage, 0, std::max(0, count - 1));
    const bool pages = count > 1;
    ActObverse->setEnabled(pages);
    ActDelete->setEnabled(pages);
    ActFirst->setEnabled(pages && CurrentPage > 0);
    ActPrevious->setEnabled(pages && CurrentPage > 0);
    ActNext->setEnabled(pages && CurrentPage < count - 1);
    ActLast->setEnabled(pages && CurrentPage < count - 1);
}

void TCaptureWindow::ShowBatchPage()
{
    if (PageFiles.isEmpty())
        return;
    // The clamp also catches ActPrevious on page 0, which passes -1 here and is turned back into
    // 0.
    CurrentPage = std::clamp(CurrentPage, 0, int(PageFiles.size()) - 1);
    const QString& file = PageFiles.at(CurrentPage);
    // A page that fails to load shows the error, and the page actions are still brought in line
    // with CurrentPage.
    if (IS1->LoadFromFile(file)) {
        IS1->Redraw(true);
        SB1->SetSimpleText(QStringLiteral("%1 Page %2 of %3").arg(file).arg(CurrentPage + 1).arg(PageFiles.size()));
    } else {
        ShowError(IS1->ErrorText());
    }
    UpdatePageActions();
}

void TCaptureWindow::ActFirstExecute()
{
    CurrentPage = 0;
    ShowBatchPage();
}

void TCaptureWindow::ActPreviousExecute()
{
    --CurrentPage;
    ShowBatchPage();
}

void TCaptureWindow::ActNextExecute()
{
    ++CurrentPage;
    ShowBatchPage();
}

void TCaptureWindow::ActLastExecute()
{
    CurrentPage = int(PageFiles.size()) - 1;
    ShowBatchPage();
}

void TCaptureWindow::ActDeleteExecute()
{
    // Deletes no file and no entry: the page commands are put away.
    for (QAction* action : { ActFirst, ActPrevious, ActNext, ActLast, ActDelete })
        action->setEnabled(false);
    TBIO->show();
}

void TCaptureWindow::HandOver(ToolKind tool, QAction* action)
{
    if (CurrentFileName.isEmpty())
        return;
    // Does nothing without a current file. Without m_host, or when OpenTool returns null, the tool
    // counts as missing.
    TToolForm* window = m_host ? m_host->OpenTool(tool) : nullptr;
    if (!window) {
        // This launcher has no such tool: the command stays off.
        m_missingTools.append(action);
        action->setEnabled(false);
        return;
    }
    // A tool placed in an MDI frame is maximized through that frame; any other window is maximized
    // itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->showMaximized();
    else
        window->showMaximized();
    // The thumbnail tool gets the file through OpenPicture; the card and warp tools get it through
    // LoadPicture.
    if (tool == ToolKind::Thumbs)
        window->OpenPicture(CurrentFileName);
    else
        window->LoadPicture(CurrentFileName);
}

void TCaptureWindow::ActCardExecute()
{
    HandOver(ToolKind::Card, ActCard);
}

void TCaptureWindow::ActThumbExecute()
{
    HandOver(ToolKind::Thumbs, ActThumb);
}

void TCaptureWindow::ActWarpExecute()
{
    HandOver(ToolKind::Warp, ActWarp);
}
