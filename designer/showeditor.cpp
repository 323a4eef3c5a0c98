#include "showeditor.h"

#include "application.h"
#include "atomicfile.h"
#include "designermessages.h"
#include "dialogs.h"
#include "inifile.h"
#include "messagebus.h"
#include "pictureframe.h"
#include "text.h"

#include <QCloseEvent>
#include <QScrollArea>
#include <QScrollBar>

TForm4::TForm4(int defaultTransition, int defaultSpeed, QRgb frameColour, QWidget* parent)
    : QMdiSubWindow(parent)
    , m_defaultTransition(defaultTransition)
    , m_defaultSpeed(defaultSpeed)
    , m_frameColour(frameColour)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("The show"));
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(560, 600);
    ScrollBox1 = new QScrollArea;
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ScrollBox1->verticalScrollBar()->setSingleStep(233);
    m_column = new QWidget;
    m_column->resize(0, 0);
    ScrollBox1->setWidget(m_column);
    setWidget(ScrollBox1);
    AddFrame();
}

TKest* TForm4::Frame(int slot) const
{
    return slot >= 0 && slot < FrameCount() ? m_frames[size_t(slot)] : nullptr;
}

int TForm4::FrameHeight() const
{
    const TKest probe;
    return probe.height();
}

int TForm4::CurrentFrameWidth() const
{
    return m_currentFrame ? m_currentFrame->width() : 0;
}

void TForm4::SetClientHeight(int height)
{
    const QMargins border = contentsMargins();
    resize(width(), height + border.top() + border.bottom());
}

void TForm4::SetDefaults(int defaultTransition, int defaultSpeed)
{
    m_defaultTransition = defaultTransition;
    m_defaultSpeed = defaultSpeed;
}

bool TForm4::AddFrame()
{
    if (FrameCount() >= MaxFrames)
        return false;
    auto* frame = new TKest(m_column);
    const int slot = FrameCount();
    frame->setObjectName(QStringLiteral("Frame%1").arg(slot));
    frame->move(0, m_nextTop);
    frame->FrameNumber = slot;
    QPalette palette = frame->Panel3->palette();
    palette.setColor(QPalette::Window, QColor(m_frameColour));
    frame->Panel3->setPalette(palette);
    m_frames.push_back(frame);
    m_currentFrame = frame;
    m_nextTop += frame->height();
    m_column->resize(std::max(m_column->width(), frame->width()), m_nextTop);
    frame->show();
    ScrollBox1->ensureWidgetVisible(frame, 0, 0);
    TApplication::ProcessMessages();
    return true;
}

void TForm4::NameTrailingFrame(const QString& picturePath)
{
    m_currentFrame = m_frames.back();
    m_currentFrame->SourcePath = picturePath;
    m_currentFrame->SetName(ExtractFileName(picturePath));
}

bool TForm4::FillTrailingFrame(const QString& picturePath)
{
    m_currentFrame = m_frames.back();
    m_currentFrame->SourcePath = picturePath;
    return AddFrame();
}

TKest* TForm4::FindFrame(int frameNumber) const
{
    for (TKest* frame : m_frames)
        if (frame->FrameNumber == frameNumber)
            return frame;
    return nullptr;
}

void TForm4::DeleteFrame(int frameNumber)
{
    if (TKest* frame = FindFrame(frameNumber))
        frame->Deleted = true;
}

void TForm4::MoveFrameDown(int frameNumber)
{
    SwapWithNeighbour(frameNumber, 1);
}

void TForm4::MoveFrameUp(int frameNumber)
{
    SwapWithNeighbour(frameNumber, -1);
}

void TForm4::SwapWithNeighbour(int frameNumber, int step)
{
    TKest* frame = FindFrame(frameNumber);
    if (!frame)
        return;
    const auto slot = int(std::find(m_frames.begin(), m_frames.end(), frame) - m_frames.begin());
    TKest* neighbour = Frame(slot + step);
    // Nothing moves past the trailing frame.
    if (!neighbour || neighbour->Name().isEmpty())
        return;
    const QString name = frame->Name();
    frame->SetName(neighbour->Name());
    neighbour->SetName(name);
    std::swap(frame->SourcePath, neighbour->SourcePath);
    std::swap(frame->FrameNumber, neighbour->FrameNumber);
    std::swap(frame->Deleted, neighbour->Deleted);
}

bool TForm4::LoadShow(const QString& fileName)
{
    const WindowHandle mainWindow = FindWindow(QLatin1String(DesignerCaption));
    const TMemIniFile show(fileName);
    if (!show.ErrorText().isEmpty()) {
        TApplication::ShowException(show.ErrorText());
        return false;
    }
    for (const QString& section : show.ReadSections()) {
        TKest* trailing = m_frames.back();
        trailing->SetName(section);
        trailing->SourcePath = ToLocalSeparators(show.ReadString(section, QStringLiteral("SourcePic"), QString()));
        if (!AddFrame())
            return false;
        if (mainWindow.IsValid())
            PostMessage(mainWindow, DM_PROGRESS, 0, 0);
    }
    return true;
}

bool TForm4::SaveShow(const QString& fileName)
{
    if (FrameCount() < 2) {
        ShowMessage(QStringLiteral("Nothing to save !"));
        return false;
    }
    const WindowHandle mainWindow = FindWindow(QLatin1String(DesignerCaption));
    IniDocument show;
    for (int slot = 0; slot < FrameCount() - 1; ++slot) {
        const TKest* frame = m_frames[size_t(slot)];
        if (!frame->Name().isEmpty() && !frame->Deleted) {
            const QString problem
                = IniDocument::WriteProblem(frame->Name(), QStringLiteral("SourcePic"), frame->SourcePath);
            if (!problem.isEmpty()) {
                TApplication::ShowException(problem);
                return false;
            }
            show.SetValue(frame->Name(), QStringLiteral("SourcePic"), frame->SourcePath);
        }
        if (mainWindow.IsValid())
            PostMessage(mainWindow, DM_PROGRESS, 0, 0);
        TApplication::ProcessMessages();
    }
    QString error;
    if (!WriteFileAtomically(fileName, show.ToBytes(), &error)) {
        TApplication::ShowException(error);
        return false;
    }
    return true;
}

void TForm4::closeEvent(QCloseEvent* event)
{
    // The editor lives as long as the program.
    event->ignore();
}
