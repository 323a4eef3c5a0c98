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
#include <functional>

// Records what a control shows at every paint: operations repaint their
// gauge and status bar at once, since they hold the event loop.
template <typename Value> class PaintRecorder : public QObject {
public:
    PaintRecorder(QWidget* control, std::function<Value()> read)
        : m_read(std::move(read))
    {
        control->installEventFilter(this);
    }
    QList<Value> values;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            values << m_read();
        return false;
    }

private:
    std::function<Value()> m_read;
};

struct PictureWindow {
    QWidget window;
    TImageScrollBox* view = new TImageScrollBox;
    TStatusBar* status = new TStatusBar;
    TCGauge* gauge = new TCGauge;
    PaintRecorder<int> gaugePaints { gauge, [this] { return gauge->Progress(); } };
    PaintRecorder<QString> statusPaints { status, [this] { return status->SimpleText(); } };

    PictureWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(status);
        layout->addWidget(gauge);
        status->SetSimplePanel(true);
        window.resize(320, 240);
        window.show();
    }
    // The status texts shown, each change once.
    QStringList StatusTexts() const
    {
        QStringList texts;
        for (const QString& text : statusPaints.values)
            if (texts.isEmpty() || texts.last() != text)
                texts << text;
        return texts;
    }
    // Forgets what was shown so far.
    void StartRecording()
    {
        QCoreApplication::processEvents();
        statusPaints.values.clear();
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
