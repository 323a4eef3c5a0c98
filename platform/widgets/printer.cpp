#include "printer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QTemporaryFile>
#include <cstdio>
#include <sys/stat.h>

namespace {
// The process's file-creation mask (read by setting it and putting it back).
mode_t CurrentUmask()
{
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask;
}
} // namespace

TPrinter::TPrinter()
    : m_device(QPrinter::HighResolution)
{ }

TPrinter::~TPrinter()
{
    if (Printing())
        Abort();
}

bool TPrinter::BeginDoc()
{
    m_error.clear();
    if (Printing()) {
        m_error = QStringLiteral("The printer is already printing a document");
        return false;
    }
    m_target = m_device.outputFileName();
    if (!m_target.isEmpty()) {
        QTemporaryFile temporary(QFileInfo(m_target).absolutePath() + QStringLiteral("/.printing-XXXXXX"));
        temporary.setAutoRemove(false);
        if (!temporary.open()) {
            m_error = QStringLiteral("Cannot create %1: %2").arg(m_target, temporary.errorString());
            m_target.clear();
            return false;
        }
        // The document gets the permissions of any new file of the user
        // (the temporary is made for the owner alone); one that replaces a
        // file keeps that file's.
        struct stat old { };
        const bool hadFile = ::stat(QFile::encodeName(m_target).constData(), &old) == 0 && S_ISREG(old.st_mode);
        ::fchmod(temporary.handle(), hadFile ? (old.st_mode & 07777) : (0666 & ~CurrentUmask()));
        m_device.setOutputFileName(temporary.fileName());
    }
    auto canvas = std::make_unique<QPainter>();
    if (!canvas->begin(&m_device)) {
        m_error = QStringLiteral("The printer could not start the document");
        Finish();
        return false;
    }
    m_canvas = std::move(canvas);
    return true;
}

bool TPrinter::EndDoc()
{
    if (!Printing())
        return false;
    const bool ended = m_canvas->end();
    m_canvas.reset();
    bool done = ended && m_device.printerState() != QPrinter::Error;
    if (!done) {
        m_error = QStringLiteral("The printer could not finish the document");
    } else if (!m_target.isEmpty()
        && std::rename(
               QFile::encodeName(m_device.outputFileName()).constData(), QFile::encodeName(m_target).constData())
            != 0) {
        m_error = QStringLiteral("Cannot write %1").arg(m_target);
        done = false;
    }
    Finish();
    return done;
}

void TPrinter::Abort()
{
    if (!Printing())
        return;
    m_device.abort();
    m_canvas->end();
    m_canvas.reset();
    Finish();
}

// Removes the temporary file unless it became the document, and points the
// device at the user's file again.
void TPrinter::Finish()
{
    if (m_target.isEmpty())
        return;
    QFile::remove(m_device.outputFileName());
    m_device.setOutputFileName(m_target);
    m_target.clear();
}

bool TPrinter::NewPage()
{
    return Printing() && m_device.newPage();
}

QPoint TPrinter::PrintingOffset() const
{
    return m_device.pageRect(QPrinter::DevicePixel).topLeft().toPoint();
}

QSize TPrinter::PhysicalSize() const
{
    return m_device.paperRect(QPrinter::DevicePixel).size().toSize();
}

namespace {
TPrinter* applicationPrinter = nullptr;
TPrintDialogRunner& dialogRunner()
{
    static TPrintDialogRunner runner;
    return runner;
}
} // namespace

TPrinter& Printer()
{
    if (!applicationPrinter) {
        applicationPrinter = new TPrinter;
        // The device must go before the application that its engine uses.
        qAddPostRoutine([] {
            delete applicationPrinter;
            applicationPrinter = nullptr;
        });
    }
    return *applicationPrinter;
}

void SetPrintDialogRunner(TPrintDialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

bool ExecutePrintDialog(QWidget* parent)
{
    QPrinter& device = Printer().Device();
    if (dialogRunner())
        return dialogRunner()(device, parent);
    QPrintDialog dialog(&device, parent);
    return dialog.exec() == QDialog::Accepted;
}
