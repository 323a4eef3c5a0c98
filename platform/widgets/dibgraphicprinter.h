#pragma once
// Prints a picture on the application's printer in one of six print modes,
// at a size and place given in inches. It begins and ends a document of its
// own, or (with OwnDocument off) draws into a document the caller has begun,
// so several pictures can share a page.
//
// The picture is shrunk to the device's own pixels with a good filter and
// drawn 1:1. A picture that would be enlarged is handed over at its own size
// and the device enlarges it, so a 1200 dpi printer or a PDF never receives a
// copy larger than the picture.
#include "dibgraphic.h"
#include "printer.h"

#include <QRect>
#include <QString>

enum TEnvisionPrintMode : quint8 {
    pmOriginalSize = 0, // the size the picture's resolution gives, at Left, Top
    pmFullPage = 1, // fills the printable area keeping proportions, centred
    pmSpecificWidth = 2, // Width wide keeping proportions, at Left, Top
    pmSpecificHeight = 3, // Height high keeping proportions, at Left, Top
    pmSpecificWidthAndHeight = 4, // Width x Height, at Left, Top
    pmStretchToPage = 5, // the whole printable area
};

class TDibGraphicPrinter {
public:
    // Dots per inch of a picture whose file gave no resolution.
    static constexpr double DefaultResolution = 96;

    explicit TDibGraphicPrinter(TPrinter& printer = Printer());

    TEnvisionPrintMode PrintMode() const { return m_mode; }
    void SetPrintMode(TEnvisionPrintMode mode) { m_mode = mode; }
    // Inches. Left and Top count from the sheet's top-left corner; a place in
    // the margin the device cannot print moves to the printable area's edge.
    double Width() const { return m_width; }
    void SetWidth(double inches) { m_width = inches; }
    double Height() const { return m_height; }
    void SetHeight(double inches) { m_height = inches; }
    double Left() const { return m_left; }
    void SetLeft(double inches) { m_left = inches; }
    double Top() const { return m_top; }
    void SetTop(double inches) { m_top = inches; }

    // On (the default): Print begins and ends a document of its own. Off: it
    // draws on the canvas of the document the caller has begun.
    bool OwnDocument() const { return m_ownDocument; }
    void SetOwnDocument(bool on) { m_ownDocument = on; }
    // On (the default): with its own document, the page is turned to the
    // picture's orientation (landscape for a picture wider than high).
    bool AutoOrientation() const { return m_autoOrientation; }
    void SetAutoOrientation(bool on) { m_autoOrientation = on; }
    // The document's name in the print queue (own document only; empty
    // keeps the printer's).
    QString Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }

    // Where the picture lands on the canvas for the printer's present page
    // setup, in device pixels; empty when the mode's size is not above 0.
    QRect PlaceOnCanvas(const TDibGraphic& graphic) const;
    // False, with ErrorText, when nothing was printed or the device failed.
    bool Print(const TDibGraphic& graphic);
    QString ErrorText() const { return m_error; }

private:
    bool Fail(const QString& message);

    TPrinter& m_printer;
    TEnvisionPrintMode m_mode = pmFullPage;
    double m_width = 0;
    double m_height = 0;
    double m_left = 0;
    double m_top = 0;
    bool m_ownDocument = true;
    bool m_autoOrientation = true;
    QString m_title;
    QString m_error;
};
