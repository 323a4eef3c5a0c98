#pragma once
// A tool window's parts for the picture object: a shown window with a
// picture view, a status bar and a gauge, and what they showed meanwhile.
#include "gauge.h"
#include "imagescrollbox.h"
#include "statusbar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

// Records the gauge's progress at every paint.
class GaugePaints : public QObject {
public:
    explicit GaugePaints(TCGauge* gauge)
        : m_gauge(gauge)
    {
        gauge->installEventFilter(this);
    }
    QList<int> values;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            values << m_gauge->Progress();
        return false;
    }

private:
    TCGauge* m_gauge;
};

struct PictureWindow {
    QWidget window;
    TImageScrollBox* view = new TImageScrollBox;
    TStatusBar* status = new TStatusBar;
    TCGauge* gauge = new TCGauge;
    GaugePaints gaugePaints { gauge };
    QStringList statusTexts; // every change of the status text, in order

    PictureWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(status);
        layout->addWidget(gauge);
        window.resize(320, 240);
        window.show();
        QObject::connect(
            status, &QStatusBar::messageChanged, &window, [this](const QString& text) { statusTexts << text; });
    }
    // Forgets what was shown so far.
    void StartRecording()
    {
        QCoreApplication::processEvents();
        statusTexts.clear();
        gaugePaints.values.clear();
    }
};

// Same size, depth, palette and pixel bytes (row padding ignored).
inline bool SamePicture(const TDibGraphic& a, const TDibGraphic& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitCount() != b.BitCount())
        return false;
    if (a.BitCount() <= 8 && a.Palette() != b.Palette())
        return false;
    const int rowBytes = (a.Width() * a.BitCount() + 7) / 8;
    for (int y = 0; y < a.Height(); ++y)
        if (memcmp(a.ScanLine(y), b.ScanLine(y), size_t(rowBytes)) != 0)
            return false;
    return true;
}
