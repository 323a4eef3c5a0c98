#pragma once
// The timed walk through a show's pictures: one step per timer tick, pause
// and run, the four navigation moves, and the end of the show (start again
// or shrink the last picture away and ask to close).
//
// The loop owns the order of things and the indexes; the window does the
// showing through IShowStage and the timing through IShowTimer, so a test
// can drive the loop with a recorded stage and a hand-stepped timer.
#include <QString>
#include <QStringList>
#include <functional>

// The show timer: a tick every Delay seconds while it runs.
class IShowTimer {
public:
    virtual ~IShowTimer() = default;
    // Starts the count of a full interval; while it runs, nothing changes.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool Running() const = 0;
};

// What a step asks of the window, in the order the step asks it.
class IShowStage {
public:
    // Runs once what a step waits for is over.
    using Continuation = std::function<void()>;

    virtual ~IShowStage() = default;
    // No pictures: the step says so and the show stands still.
    virtual void ReportNoPictures() = 0;
    // A tick found no pictures: say so and close the window.
    virtual void ReportNoPicturesAndClose() = 0;
    // The end of a show without repeat: shrink the last picture away; `done`
    // runs once it is gone (at once, or when the shrink's frames end).
    virtual void EndShrink(Continuation done) = 0;
    // Undo what the end shrink hid, before a repeated show starts again.
    virtual void RestoreAfterEndShrink() = 0;
    // Ask to close the window (the end dialog decides).
    virtual void RequestClose() = 0;
    // Stop and close the sound of the previous picture.
    virtual void StopSound() = 0;
    virtual void ShowEntryName(const QString& entry) = 0; // status panel 0
    virtual void ShowStateWord(const QString& word) = 0; // status panel 1
    // The caption of the coming picture; the description is cleared.
    virtual void ShowCaption(const QString& entry) = 0;
    virtual void ReadTransitionSettings(const QString& entry) = 0;
    // Loads the picture; false when it could not.
    virtual bool LoadPicture(const QString& entry) = 0;
    // Says why the picture could not be loaded, once the screen shows again
    // what stays on it.
    virtual void ReportLoadFailure(const QString& entry) = 0;
    // Fits the loaded picture and brings it on screen with its transition;
    // `placed` runs once the picture stands in place: at once, or when the
    // transition's frames end. The step goes on from there.
    virtual void FitAndTransition(Continuation placed) = 0;
    virtual void ShowCaptionAndDescription(const QString& entry) = 0;
    // Lets pending input and painting run; a handler may call the loop.
    virtual void ProcessMessages() = 0;
    // Plays the picture's sound; `done` runs once the step may go on: at
    // once, or when a sound the show waits for has stopped.
    virtual void PlaySound(const QString& entry, Continuation done) = 0;
    // The picture's video: its buttons, and the video window when the show
    // opens clips by itself; `done` runs once the step may go on: at once,
    // or once what the video needs is known.
    virtual void CheckVideo(const QString& entry, Continuation done) = 0;
};

class TShowLoop {
public:
    TShowLoop(IShowStage& stage, IShowTimer& timer);

    // A new picture list; the next step shows the entry at nextIndex.
    void SetPictures(const QStringList& entries, int nextIndex);
    const QStringList& PictureList() const { return m_pictures; }
    int PictureCount() const { return int(m_pictures.size()); }
    // The next picture to show; the picture on screen is the one before,
    // unless a picture that could not be opened came after it (EntryShown).
    int NextIndex() const { return m_nextIndex; }
    void SetNextIndex(int index) { m_nextIndex = index; }
    // The entry whose picture stands on screen: empty before the first
    // picture and once the end of the show took it away. A picture that
    // could not be opened leaves the one before it there, so the picture on
    // screen is not always the one before NextIndex.
    QString EntryShown() const { return m_entryShown; }
    // The last picture has shrunk away and the close was asked; the next
    // step shows the first picture.
    bool Ended() const { return m_ended; }

    bool Paused() const { return m_paused; }
    bool Repeat() const { return m_repeat; }
    void SetRepeat(bool on) { m_repeat = on; }
    // True while a step runs, its transition included.
    bool Busy() const { return m_busy; }

    // The timer's tick.
    void Timer1Timer();
    // One step: the next picture with its caption, transition, description,
    // sound and video; the timer runs again afterwards unless paused. The
    // step returns to the event loop while its transition plays and goes on
    // when the frames end. A step asked for while one runs (from input
    // handled meanwhile) follows it, once however often it was asked.
    void ShowStep();

    void ToolPauseClick(); // pause, "Paused"
    void ToolGoClick(); // run, "Running"; the next picture after a full interval
    void TogglePause(); // the key "P": Stop or Go, whichever the show is not doing
    // "Run again" in the end dialog: the show runs, also a paused one; at the
    // end of the show the first picture comes at once.
    void RunAgain();
    void ToolPreviousClick();
    void ToolNextClick();
    void ToolFirstClick();
    void ToolLastClick();
    // Shows the picture on screen again, freshly loaded, and the show goes
    // on where it stood; with none on screen there is nothing to reload.
    void Undo();
    // Stops the timer and pauses the show, with "Paused" on the status bar.
    void Pause();

private:
    // How a step changes the next index before it runs.
    enum class Move { None, Previous, First, Last, Undo };
    void Navigate(Move move);
    // False when the move leaves nothing to show (Undo with no picture on screen).
    bool ApplyMove(Move move);
    // Runs the steps asked for, until one waits for its frames.
    void RunSteps();
    // One step; false when it waits and its rest runs later.
    bool RunStep();
    // The step after the picture is in place: description, sound, video,
    // timer. False when it waits for the sound.
    bool FinishStep();
    // Starts what the step waits for; `rest` is the rest of the step, which
    // returns false when it waits again. True when the step is complete
    // (what it waited for was over at once, and its rest is done).
    bool Await(const std::function<void(IShowStage::Continuation)>& start, std::function<bool()> rest);
    void WaitOver(quint64 wait);

    IShowStage& m_stage;
    IShowTimer& m_timer;
    QStringList m_pictures;
    int m_nextIndex = 0;
    bool m_paused = false;
    bool m_repeat = false;
    bool m_busy = false;
    // A step asked for while one ran; it runs when that one ends.
    bool m_stepPending = false;
    Move m_pendingMove = Move::None;
    // The entry the running step shows, and its index.
    QString m_stepEntry;
    int m_stepIndex = -1;
    // The picture on screen: Undo reloads it, Previous goes from it.
    QString m_entryShown;
    int m_indexShown = -1;
    // Where the show goes on after the step an Undo asked for: Undo only
    // reloads, also when the show stands before a picture that failed.
    int m_goOnAt = -1;
    bool m_ended = false;
    // What the step waits for: a number per wait, so a late or repeated
    // call of an older continuation changes nothing.
    quint64 m_waitSerial = 0;
    std::function<bool()> m_rest;
    bool m_startingWait = false;
    bool m_overWhileStarting = false;
};
