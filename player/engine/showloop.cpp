#include "showloop.h"

#include <utility>

TShowLoop::TShowLoop(IShowStage& stage, IShowTimer& timer)
    : m_stage(stage)
    , m_timer(timer)
{ }

void TShowLoop::SetPictures(const QStringList& entries, int nextIndex)
{
    m_pictures = entries;
    m_nextIndex = nextIndex;
    m_entryShown.clear();
    m_indexShown = -1;
}

void TShowLoop::Timer1Timer()
{
    if (PictureCount() > 0)
        ShowStep();
    else
        m_stage.ReportNoPicturesAndClose();
}

void TShowLoop::ShowStep()
{
    // Asked while a step runs (input handled during it): it follows that
    // step, so two steps never interleave.
    m_stepPending = true;
    if (!m_busy)
        RunSteps();
}

void TShowLoop::RunSteps()
{
    m_busy = true;
    while (m_stepPending) {
        m_stepPending = false;
        if (!ApplyMove(std::exchange(m_pendingMove, Move::None)))
            continue;
        if (!RunStep())
            return; // WaitOver goes on
    }
    m_busy = false;
}

bool TShowLoop::RunStep()
{
    m_timer.Stop();
    if (PictureCount() <= 0) {
        m_stage.ReportNoPictures();
        return true;
    }
    if (m_nextIndex < 0)
        m_nextIndex = 0;
    m_ended = false;
    if (m_nextIndex >= PictureCount()) {
        if (!m_repeat) {
            return Await([this](IShowStage::Continuation done) { m_stage.EndShrink(std::move(done)); },
                [this] {
                    m_nextIndex = 0;
                    m_entryShown.clear();
                    m_indexShown = -1;
                    m_ended = true;
                    m_stage.ShowEntryName(QString());
                    m_stage.RequestClose();
                    return true;
                });
        }
        m_stage.RestoreAfterEndShrink();
        m_nextIndex = 0;
    }
    m_stage.StopSound();
    const int index = m_nextIndex;
    const QString entry = m_pictures[index];
    m_stage.ShowEntryName(entry);
    m_stage.ShowCaption(entry);
    m_stage.ReadTransitionSettings(entry);
    // Advanced before loading: a picture that fails is skipped by the next
    // step. Undo leaves the show going on where it stood.
    m_nextIndex = m_goOnAt >= 0 ? std::exchange(m_goOnAt, -1) : index + 1;
    if (!m_stage.LoadPicture(entry)) {
        // The show stands still on the picture before, and says so: Go or
        // a navigation goes on. The texts are those of the picture on screen.
        Pause();
        m_stage.ShowEntryName(m_entryShown);
        m_stage.ShowCaptionAndDescription(m_entryShown);
        m_stage.ReportLoadFailure(entry);
        return true;
    }
    m_stepEntry = entry;
    m_stepIndex = index;
    return Await([this](IShowStage::Continuation placed) { m_stage.FitAndTransition(std::move(placed)); },
        [this] { return FinishStep(); });
}

bool TShowLoop::FinishStep()
{
    const QString entry = m_stepEntry;
    m_entryShown = entry;
    m_indexShown = m_stepIndex;
    m_stage.ShowCaptionAndDescription(entry);
    m_stage.ProcessMessages();
    return Await([this, entry](IShowStage::Continuation done) { m_stage.PlaySound(entry, std::move(done)); },
        [this, entry] {
            return Await([this, entry](IShowStage::Continuation done) { m_stage.CheckVideo(entry, std::move(done)); },
                [this] {
                    // The interval counts from here, after whatever the step waited for.
                    if (!m_paused)
                        m_timer.Start();
                    return true;
                });
        });
}

bool TShowLoop::Await(const std::function<void(IShowStage::Continuation)>& start, std::function<bool()> rest)
{
    const quint64 wait = ++m_waitSerial;
    m_rest = std::move(rest);
    m_startingWait = true;
    m_overWhileStarting = false;
    start([this, wait] { WaitOver(wait); });
    m_startingWait = false;
    if (!m_overWhileStarting)
        return false;
    return std::exchange(m_rest, nullptr)();
}

void TShowLoop::WaitOver(quint64 wait)
{
    if (wait != m_waitSerial || !m_rest)
        return;
    if (m_startingWait) {
        m_overWhileStarting = true;
        return;
    }
    if (std::exchange(m_rest, nullptr)())
        RunSteps();
}

void TShowLoop::Pause()
{
    m_paused = true;
    m_timer.Stop();
    m_stage.ShowStateWord(QStringLiteral("Paused"));
}

void TShowLoop::ToolPauseClick()
{
    Pause();
}

void TShowLoop::ToolGoClick()
{
    m_paused = false;
    m_timer.Start();
    m_stage.ShowStateWord(QStringLiteral("Running"));
}

void TShowLoop::RunAgain()
{
    const bool ended = m_ended;
    ToolGoClick();
    // Not a full interval over an empty frame: the first picture now.
    if (ended)
        ShowStep();
}

void TShowLoop::TogglePause()
{
    if (m_paused)
        ToolGoClick();
    else
        Pause();
}

void TShowLoop::ToolPreviousClick()
{
    Navigate(Move::Previous);
}
void TShowLoop::ToolNextClick()
{
    Navigate(Move::None);
}
void TShowLoop::ToolFirstClick()
{
    Navigate(Move::First);
}
void TShowLoop::ToolLastClick()
{
    Navigate(Move::Last);
}

void TShowLoop::Undo()
{
    // The Magic menu paused the show already. With no picture on screen
    // there is nothing to reload.
    if (!m_busy && m_indexShown < 0)
        return;
    m_pendingMove = Move::Undo;
    ShowStep();
}

void TShowLoop::Navigate(Move move)
{
    Pause();
    // Applied before the next step, so a step under way finishes first.
    m_pendingMove = move;
    ShowStep();
}

bool TShowLoop::ApplyMove(Move move)
{
    // Previous and Undo go from the picture on screen. After a picture
    // that could not be opened that is not the one before NextIndex: the
    // show stands on the picture before the failed one.
    const int afterShown = m_indexShown >= 0 ? m_indexShown + 1 : m_nextIndex;
    m_goOnAt = -1;
    switch (move) {
    case Move::None:
        break;
    case Move::Previous:
        m_nextIndex = afterShown < 2 ? PictureCount() - 1 : afterShown - 2;
        break;
    case Move::First:
        m_nextIndex = 0;
        break;
    case Move::Last:
        m_nextIndex = PictureCount() - 1;
        break;
    case Move::Undo:
        if (m_indexShown < 0)
            return false;
        m_goOnAt = m_nextIndex;
        m_nextIndex = m_indexShown;
        break;
    }
    return true;
}
