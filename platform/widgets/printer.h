#pragma once
// The application's printer, in the shape the program code expects: one
// shared printer that the print dialog sets up, a document begun and ended
// around the pages, a canvas to draw on, and the page's metrics in device
// pixels. The canvas's origin is the top-left corner of the printable area.
// A document printed to a file goes to a temporary file beside it, which
// replaces the file only when the document is complete, so an aborted or
// failed print never leaves half a document in place of a good one.
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

class TPrinter {
public:
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    QPrinter& Device() { return m_device; }
    const QPrinter& Device() const { return m_device; }

    // Starts a document; false (and ErrorText) when the device refuses, for
    // instance an output file that cannot be created.
    bool BeginDoc();
    // Finishes the document; false when the device reports a failure.
    bool EndDoc();
    // Drops the document being printed; a file printed to is left as it was.
    void Abort();
    bool NewPage();
    bool Printing() const { return m_canvas != nullptr; }
    // The canvas of the document being printed, or null outside one.
    QPainter* Canvas() { return m_canvas.get(); }

    // The name the print queue shows.
    QString Title() const { return m_device.docName(); }
    void SetTitle(const QString& title) { m_device.setDocName(title); }
    QPageLayout::Orientation Orientation() const { return m_device.pageLayout().orientation(); }
    void SetOrientation(QPageLayout::Orientation orientation) { m_device.setPageOrientation(orientation); }

    // Metrics of the present page setup, in device pixels.
    int PixelsPerInchX() const { return m_device.logicalDpiX(); }
    int PixelsPerInchY() const { return m_device.logicalDpiY(); }
    // The printable area (the canvas's extent).
    int PageWidth() const { return m_device.width(); }
    int PageHeight() const { return m_device.height(); }
    // Where the printable area starts on the sheet.
    QPoint PrintingOffset() const;
    // The whole sheet.
    QSize PhysicalSize() const;

    QString ErrorText() const { return m_error; }

private:
    void Finish();

    QPrinter m_device;
    QString m_target; // the file printed to, while its temporary file is written
    std::unique_ptr<QPainter> m_canvas;
    QString m_error;
};

// The application's printer, made on first use.
TPrinter& Printer();

// Runs the system print dialog on a printer; true when the user confirms.
using TPrintDialogRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;
// Replaces the dialog (a test answers it without a window); an empty runner
// brings back the system dialog.
void SetPrintDialogRunner(TPrintDialogRunner runner);
// Asks the user to choose and set up the application's printer.
bool ExecutePrintDialog(QWidget* parent = nullptr);
