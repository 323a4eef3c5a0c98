#pragma once
// The show editor "The show": the column of picture frames, one per picture
// in show order, followed by the empty trailing frame that takes the next
// picture. This is the part the main window drives today: adding, naming,
// deleting and moving frames, and reading and writing the frames' pictures
// to a show file. Texts, transitions and picture edits come with the editor.
#include <QMdiSubWindow>
#include <QRgb>
#include <vector>

class QScrollArea;
class TKest;

class TForm4 : public QMdiSubWindow {
    Q_OBJECT
public:
    // The most frames a column holds, the trailing frame included.
    static constexpr int MaxFrames = 1000;

    TForm4(int defaultTransition, int defaultSpeed, QRgb frameColour, QWidget* parent = nullptr);

    QScrollArea* ScrollBox1 = nullptr;

    int FrameCount() const { return int(m_frames.size()); }
    TKest* Frame(int slot) const;
    TKest* CurrentFrame() const { return m_currentFrame; }
    // The height of one picture frame, measured on a fresh one.
    int FrameHeight() const;
    int CurrentFrameWidth() const;
    // Sizes the window so that its client area is this high.
    void SetClientHeight(int height);
    // Defaults for the frames made from now on.
    void SetDefaults(int defaultTransition, int defaultSpeed);

    // Appends an empty trailing frame; false when the column is full.
    bool AddFrame();
    // The trailing frame takes the chosen picture's path and its name.
    void NameTrailingFrame(const QString& picturePath);
    // Completes the trailing frame with the picture and adds a new one.
    bool FillTrailingFrame(const QString& picturePath);
    void DeleteFrame(int frameNumber);
    void MoveFrameDown(int frameNumber);
    void MoveFrameUp(int frameNumber);

    // Appends the show file's pictures to the column; posts one progress
    // message per section to the main window.
    bool LoadShow(const QString& fileName);
    // Writes every frame but the trailing one; false when nothing was written.
    bool SaveShow(const QString& fileName);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TKest* FindFrame(int frameNumber) const;
    void SwapWithNeighbour(int frameNumber, int step);

    QWidget* m_column = nullptr;
    std::vector<TKest*> m_frames;
    TKest* m_currentFrame = nullptr;
    int m_nextTop = 0;
    int m_defaultTransition = 0;
    int m_defaultSpeed = 20;
    QRgb m_frameColour = 0;
};
