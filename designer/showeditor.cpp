#include "showeditor.h"

#include "application.h"
#include "dialogs.h"
#include "imagescrollbox.h"
#include "pictureframe.h"
#include "showframe.h"
#include "shownpictures.h"
#include "spinedit.h"
#include "text.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

TShowEditor::TShowEditor(int defaultTransition, int defaultSpeed, QRgb frameColour, QWidget* parent)
    : QMdiSubWindow(parent)
    , m_defaultTransition(defaultTransition)
    , m_defaultSpeed(defaultSpeed)
    , m_frameColour(frameColour)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("The show"));
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(560, 600);
    // Named for its items; nothing opens it.
    PopImage = new QMenu(this);
    PopImage->setObjectName(QStringLiteral("PopImage"));
    for (const auto& [name, text] :
        { std::pair { "Blackandwhite2", "Black and white" }, { "Emboss2", "Emboss" }, { "Sharpen2", "Sharpen" },
            { "Smooth2", "Smooth" }, { "Negative2", "Negative" }, { "N2", "-" }, { "Undo2", "Undo" } }) {
        QAction* item = QLatin1String(text) == QLatin1String("-") ? PopImage->addSeparator()
                                                                  : PopImage->addAction(QLatin1String(text));
        item->setObjectName(QLatin1String(name));
    }
    ScrollBox1 = new QScrollArea;
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->verticalScrollBar()->setSingleStep(233);
    m_column = new QWidget;
    m_column->resize(0, 0);
    ScrollBox1->setWidget(m_column);
    setWidget(ScrollBox1);
    m_frames.reserve(MaxFrames);
    m_pictureLoader = std::make_unique<TShownPictureLoader>(this, [this](TShownPictureLoader::Result& result) {
        PictureArrived(result.Loaded, result.Ticket, result.Picture, result.Error);
    });
    AddFrame();
}

TShowEditor::~TShowEditor() = default;

TKest* TShowEditor::Frame(int slot) const
{
    return slot >= 0 && slot < FrameCount() ? m_frames[size_t(slot)] : nullptr;
}

int TShowEditor::FrameHeight() const
{
    return TKest::DesignHeight;
}

int TShowEditor::CurrentFrameWidth() const
{
    return m_currentFrame ? m_currentFrame->width() : TKest::DesignWidth;
}

void TShowEditor::SetClientHeight(int height)
{
    const QMargins border = contentsMargins();
    resize(width(), height + border.top() + border.bottom());
}

void TShowEditor::SetDefaults(int defaultTransition, int defaultSpeed)
{
    m_defaultTransition = defaultTransition;
    m_defaultSpeed = defaultSpeed;
}

bool TShowEditor::AddFrame()
{
    if (FrameCount() >= MaxFrames) {
        ShowMessage(QStringLiteral("A show holds at most %1 pictures.").arg(MaxFrames - 1));
        return false;
    }
    auto* frame = new TKest(m_column);
    const int slot = m_nextSlot++;
    m_frames.push_back(frame);
    m_currentFrame = frame;
    frame->setObjectName(QStringLiteral("Frame%1").arg(slot));
    frame->move(0, m_nextTop);
    frame->FrameNumber = slot;
    frame->CanTakePicture = [this, frame] {
        // Filled, the trailing frame of a full column would be a picture
        // with no frame behind it: Save would leave it out, Build write it.
        if (frame != TrailingFrame() || FrameCount() < MaxFrames)
            return true;
        ShowMessage(QStringLiteral("A show holds at most %1 pictures.").arg(MaxFrames - 1));
        return false;
    };
    // A name typed to equal another frame's would share its section of the
    // show file: it takes a number as a picked one does.
    connect(frame->EdName, &QLineEdit::editingFinished, this,
        [this, frame] { KeepNameDistinct(frame, FrameNames(0, FrameCount(), frame)); });
    frame->EdSpeed->SetValue(m_defaultSpeed);
    QPalette palette = frame->Panel3->palette();
    palette.setColor(QPalette::Window, QColor(m_frameColour));
    frame->Panel3->setPalette(palette);
    frame->CBTrans->addItems(TransitionNames().mid(BuiltInTransitionCount));
    frame->CBTrans->setCurrentIndex(
        m_defaultTransition >= 0 && m_defaultTransition < frame->CBTrans->count() ? m_defaultTransition : -1);
    m_nextTop += frame->height();
    m_column->resize(std::max(m_column->width(), frame->width()), m_nextTop);
    frame->show();
    ScrollBox1->ensureWidgetVisible(frame, 0, 0);
    // A pane narrower than a frame shows the frame's texts, at its left.
    ScrollBox1->horizontalScrollBar()->setValue(0);
    TApplication::ProcessMessages();
    return true;
}

void TShowEditor::ShowFrameAtTop(int slot)
{
    if (const TKest* frame = Frame(slot)) {
        ScrollBox1->verticalScrollBar()->setValue(frame->y());
        ScrollBox1->horizontalScrollBar()->setValue(0);
    }
}

QStringList TShowEditor::FrameNames(int firstSlot, int endSlot, const TKest* except) const
{
    QStringList names;
    endSlot = std::min(endSlot, FrameCount());
    for (int slot = std::max(firstSlot, 0); slot < endSlot; ++slot)
        if (m_frames[size_t(slot)] != except)
            names.append(m_frames[size_t(slot)]->Name());
    return names;
}

void TShowEditor::KeepNameDistinct(TKest* frame, const QStringList& rivals)
{
    const QString name = frame->Name();
    if (name.trimmed().isEmpty())
        return;
    if (std::none_of(
            rivals.cbegin(), rivals.cend(), [&name](const QString& rival) { return SameFrameName(name, rival); }))
        return;
    frame->SetName(::UniqueFrameName(name, FrameNames(0, FrameCount(), frame)));
}

void TShowEditor::KeepNamesDistinct()
{
    for (int slot = 1; slot < FrameCount(); ++slot)
        KeepNameDistinct(m_frames[size_t(slot)], FrameNames(0, slot));
}

QString TShowEditor::UniqueFrameName(const QString& name) const
{
    return ::UniqueFrameName(name, FrameNames());
}

void TShowEditor::NameTrailingFrame(const QString& picturePath)
{
    m_currentFrame = TrailingFrame();
    m_currentFrame->SourcePath = picturePath;
    m_currentFrame->SetName(UniqueFrameName(ExtractFileName(picturePath)));
}

bool TShowEditor::PrepareTrailingFrame(const QString& picturePath)
{
    TKest* trailing = TrailingFrame();
    if (FrameCount() >= 2) {
        const TKest* last = Frame(FrameCount() - 2);
        trailing->EdCat->setText(last->EdCat->text());
        trailing->EdCaption->setText(last->EdCaption->text());
    }
    m_currentFrame = trailing;
    trailing->SourcePath = picturePath;
    if (FrameCount() >= MaxFrames) {
        // The trailing frame would become a picture with no slot behind it.
        ShowMessage(QStringLiteral("A show holds at most %1 pictures.").arg(MaxFrames - 1));
        return false;
    }
    return true;
}

bool TShowEditor::FillTrailingFrame(const QString& picturePath)
{
    if (!PrepareTrailingFrame(picturePath) || !TrailingFrame()->LoadPicture())
        return false;
    return AddFrame();
}

bool TShowEditor::FillTrailingFrameLater(const QString& picturePath)
{
    if (!PrepareTrailingFrame(picturePath))
        return false;
    TKest* trailing = TrailingFrame();
    trailing->Edits.clear();
    trailing->AwaitPicture(m_pictureLoader->Request(picturePath, trailing->Edits));
    return AddFrame();
}

int TShowEditor::PendingPictures() const
{
    return int(
        std::count_if(m_frames.begin(), m_frames.end(), [](const TKest* frame) { return frame->PendingPicture != 0; }));
}

void TShowEditor::PictureArrived(bool loaded, quint64 ticket, const TDibGraphic& picture, const QString& error)
{
    // The content that asked for it may have moved to another frame; if no
    // frame holds it any more (it took another picture), it is dropped.
    const auto holder = std::find_if(
        m_frames.begin(), m_frames.end(), [ticket](const TKest* frame) { return frame->PendingPicture == ticket; });
    if (holder == m_frames.end())
        return;
    TKest* frame = *holder;
    if (loaded) {
        frame->ShowArrivedPicture(picture);
        return;
    }
    m_pictureErrors.append(PictureLoadError(frame->SourcePath, error));
    TakeOutFrame(frame);
    // Told from the event loop, one box at a time, so a box never opens
    // inside another or in the middle of whatever let this picture in.
    QTimer::singleShot(0, this, &TShowEditor::ReportPictureErrors);
}

void TShowEditor::TakeOutFrame(TKest* frame)
{
    frame->PendingPicture = 0;
    if (frame == TrailingFrame()) {
        // Only a stray swap brings a picture here; the trailing frame stays
        // and is emptied for the next picture.
        frame->SetName(QString());
        for (QLineEdit* text : { frame->EdCat, frame->EdCaption, frame->EdVideo, frame->EdWp, frame->EdSound })
            text->clear();
        frame->SourcePath.clear();
        frame->ResetEdits();
        return;
    }
    const auto position = std::find(m_frames.begin(), m_frames.end(), frame);
    const int height = frame->height();
    for (auto below = position + 1; below != m_frames.end(); ++below)
        (*below)->move((*below)->x(), (*below)->y() - height);
    m_frames.erase(position);
    m_nextTop -= height;
    m_column->resize(m_column->width(), m_nextTop);
    frame->hide();
    m_takenOut.push_back(frame);
    if (m_currentFrame == frame)
        m_currentFrame = TrailingFrame();
}

void TShowEditor::ReportPictureErrors()
{
    if (m_reportingPictureErrors)
        return;
    m_reportingPictureErrors = true;
    const QPointer<TShowEditor> editor(this);
    while (!m_pictureErrors.isEmpty()) {
        TApplication::ShowException(m_pictureErrors.takeFirst());
        if (!editor)
            return;
    }
    m_reportingPictureErrors = false;
}

TKest* TShowEditor::FindFrame(int frameNumber) const
{
    for (TKest* frame : m_frames)
        if (frame->FrameNumber == frameNumber)
            return frame;
    return nullptr;
}

void TShowEditor::DeleteFrame(int frameNumber)
{
    if (TKest* frame = FindFrame(frameNumber)) {
        frame->ShowDeleted(true);
        frame->Deleted = true;
    }
}

void TShowEditor::MoveFrameDown(int frameNumber)
{
    SwapWithNeighbour(frameNumber, 1);
}

void TShowEditor::MoveFrameUp(int frameNumber)
{
    SwapWithNeighbour(frameNumber, -1);
}

void TShowEditor::CopyFrame(const TKest& source, TKest& destination)
{
    destination.Assign(source.Content(), source.ShownPicture(), source.ToolBar1->isEnabled(), source.PendingPicture);
}

void TShowEditor::SwapWithNeighbour(int frameNumber, int step)
{
    TKest* frame = FindFrame(frameNumber);
    if (!frame)
        return;
    const auto slot = int(std::find(m_frames.begin(), m_frames.end(), frame) - m_frames.begin());
    TKest* neighbour = Frame(slot + step);
    // Nothing moves past the trailing frame.
    if (!neighbour || neighbour->Name().isEmpty())
        return;
    // The frame's part is held as values: a spare frame would lack the
    // editor's transition items and drop a transition above 4.
    const TFrameContent content = frame->Content();
    const TDibGraphic shown = frame->ShownPicture();
    const bool toolBarEnabled = frame->ToolBar1->isEnabled();
    const quint64 pendingPicture = frame->PendingPicture;
    CopyFrame(*neighbour, *frame);
    neighbour->Assign(content, shown, toolBarEnabled, pendingPicture);
}

std::vector<TFrameContent> TShowEditor::ShowContent() const
{
    std::vector<TFrameContent> content;
    content.reserve(size_t(FrameCount()));
    for (int slot = 0; slot < FrameCount() - 1; ++slot)
        content.push_back(m_frames[size_t(slot)]->Content());
    return content;
}

void TShowEditor::closeEvent(QCloseEvent* event)
{
    // The editor lives as long as the program.
    event->ignore();
}
