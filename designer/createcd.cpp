// Create CD: the last built show folder written onto a recordable disc. The
// burner writes on libburn's thread; Timer1 follows it and WriteDone ends it.
#include "createcdsteps.h"
#include "dialogs.h"
#include "gauge.h"
#include "mainform.h"
#include "mcdburner.h"
#include "shelldialogs.h"
#include "ttimer.h"

namespace {
const QString ErrorCaption = QStringLiteral("Error");

void ShowError(const QString& text)
{
    MessageBox(text, ErrorCaption, MB_OK | MB_ICONEXCLAMATION);
}
} // namespace

void TDesignerWindow::SetBuiltShowFolder(const QString& folder)
{
    m_outputFolder = folder;
    FB2->SelectedFolder = folder;
    m_built = true;
    ApplyCommandState();
}

bool TDesignerWindow::BurningCd() const
{
    return m_cdCommandRunning || (Burner1 && Burner1->Busy());
}

void TDesignerWindow::ActCDExecuteExecute()
{
    if (!m_built) {
        ShowError(QStringLiteral("You must export your show first!"));
        return;
    }
    // One burner, one disc: a second command would pull the drive and the
    // image from under the running burn.
    if (BurningCd()) {
        ShowError(QStringLiteral("A CD is being written. Please wait until it is finished."));
        return;
    }
    // The folder the last build wrote, as its folder dialog kept it: the
    // preferences may have pointed the output folder elsewhere since.
    m_outputFolder = FB2->SelectedFolder;
    m_cdCommandRunning = true;
    ApplyCommandState();
    const QString writer = FirstCdWriter();
    if (writer.isEmpty()) {
        m_cdCommandRunning = false;
        ApplyCommandState();
        ShowError(QStringLiteral("No CD writer found!"));
        return;
    }
    Burner1->SetDeviceID(writer);
    if (!WaitForDisc() || !StartBurn()) {
        m_cdCommandRunning = false;
        ApplyCommandState();
    }
}

QString TDesignerWindow::FirstCdWriter()
{
    if (!Burner1->InitializeASPI())
        return {};
    for (const QString& device : Burner1->Devices()) {
        if (Burner1->SetDeviceID(device) && Burner1->DeviceCapabilities().testFlag(dcWriteCDR))
            return device;
    }
    return {};
}

bool TDesignerWindow::WaitForDisc()
{
    while (!Burner1->TestUnitReady(0)) {
        const int answer = MessageBox(QStringLiteral("Writer is not ready - please insert a disk"),
            QStringLiteral("Information"), MB_OKCANCEL | MB_ICONINFORMATION);
        if (answer == IDCANCEL)
            return false;
    }
    return true;
}

bool TDesignerWindow::StartBurn()
{
    Burner1->IdVolume = CdVolumeLabel(m_outputFolder);
    Burner1->UnderrunProtection = Burner1->DeviceCapabilities().testFlag(dcUnderrunProtection);
    Burner1->WriteSpeed = Burner1->DeviceMaxWriteSpeed();
    Burner1->ClearAll();

    // A step that fails says why; the status keeps the step it reached.
    SetStatusText(QStringLiteral("Adding files fo CD burn"));
    if (!Burner1->InsertDir(m_outputFolder)) {
        ShowError(QStringLiteral("The show folder could not be added to the CD.\n\n") + Burner1->LastError());
        return false;
    }
    SetStatusText(QStringLiteral("Preparing CD"));
    if (!Burner1->Prepare()) {
        ShowError(QStringLiteral("The CD could not be prepared.\n\n") + Burner1->LastError());
        return false;
    }
    SetStatusText(QStringLiteral("Burning CD"));
    m_burnGaugeBytes = Burner1->ImageBytes();
    ShowGauge(TBurnGaugeScale(m_burnGaugeBytes).Maximum());
    Timer1->SetEnabled(true);
    if (!Burner1->BurnCD()) {
        const QString reason = Burner1->LastError();
        EndBurn(QStringLiteral("Burn failed"));
        ShowError(QStringLiteral("The CD could not be written.\n\n") + reason);
        return false;
    }
    return true;
}

void TDesignerWindow::Timer1Timer()
{
    if (!Burner1 || !Burner1->Busy())
        return;
    const qint64 written = Burner1->BytesWritten();
    if (written < m_burnGaugeBytes)
        CG1->SetProgress(TBurnGaugeScale(m_burnGaugeBytes).Position(written));
    SetStatusText(BurnProgressText(written, m_burnGaugeBytes));
}

void TDesignerWindow::EndBurn(const QString& status)
{
    Timer1->SetEnabled(false);
    HideGauge();
    SetStatusText(status);
    // Let go of the drive: unlock the tray and hand the disc out.
    Burner1->LockMedium(true);
    Burner1->LoadMedium(true);
    m_cdCommandRunning = false;
    ApplyCommandState();
}

void TDesignerWindow::Burner1WriteDone(bool success, const QString& errorText)
{
    if (m_closedWhileBurning)
        return;
    if (success) {
        EndBurn(QStringLiteral("Burn completed"));
        return;
    }
    EndBurn(QStringLiteral("Burn failed"));
    ShowError(QStringLiteral("The CD was not written.\n\n") + errorText);
}

bool TDesignerWindow::ConfirmCloseWhileBurning()
{
    if (!Burner1 || !Burner1->Busy())
        return true;
    const int answer = MessageBox(QStringLiteral("A CD is being written. If you close now, the disc will not be "
                                                 "finished.\n\nStop writing and close?"),
        QStringLiteral("Confirm"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    if (answer != IDYES)
        return false;
    // The burn is cancelled when the window goes (the burner waits for its
    // thread); nothing of it is reported any more.
    m_closedWhileBurning = true;
    Timer1->SetEnabled(false);
    return true;
}
