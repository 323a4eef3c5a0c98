#pragma once
// The show editor "The show": the column of picture frames, one per picture
// in show order, followed by the empty trailing frame that takes the next
// picture. Frames keep their slots for the editor's lifetime; moves swap the
// frames' content, delete only marks a frame.
#include <QMdiSubWindow>
#include <QRgb>
#include <QStringList>
#include <memory>
#include <vector>

class QMenu;
class QScrollArea;
class TDibGraphic;
class TKest;
class TShownPictureLoader;
struct TFrameContent;

class TShowEditor : public QMdiSubWindow {
    Q_OBJECT
public:
    // The most frames a column holds, the trailing frame included.
    static constexpr int MaxFrames = 1000;

    TShowEditor(int defaultTransition, int defaultSpeed, QRgb frameColour, QWidget* parent = nullptr);
    // Pictures still on their way are dropped.
    ~TShowEditor() override;

    QMenu* PopImage = nullptr;
    QScrollArea* ScrollBox1 = nullptr;

    int FrameCount() const { return int(m_frames.size()); }
    TKest* Frame(int slot) const;
    TKest* TrailingFrame() const { return m_frames.back(); }
    TKest* CurrentFrame() const { return m_currentFrame; }
    // The height of one picture frame.
    int FrameHeight() const;
    int CurrentFrameWidth() const;
    // Sizes the window so that its client area is this high.
    void SetClientHeight(int height);
    // Defaults for the frames made from now on.
    void SetDefaults(int defaultTransition, int defaultSpeed);

    // Appends an empty trailing frame; at the limit it says so and returns
    // false.
    bool AddFrame();
    // The trailing frame takes the chosen picture's path and a free name.
    void NameTrailingFrame(const QString& picturePath);
    // Completes the trailing frame with the picture, loaded before it
    // returns, and adds a new one; false when the picture cannot be loaded
    // or the column is full.
    bool FillTrailingFrame(const QString& picturePath);
    // The same without waiting for the picture: the frame is complete at
    // once (Save and Build can take it) and its picture is put in when it has
    // been made; a picture that cannot be made takes its frame out of the
    // column again and is reported. False only when the column is full.
    bool FillTrailingFrameLater(const QString& picturePath);
    // Frames whose pictures are still on their way.
    int PendingPictures() const;
    QString UniqueFrameName(const QString& name) const;
    void DeleteFrame(int frameNumber);
    void MoveFrameDown(int frameNumber);
    void MoveFrameUp(int frameNumber);
    // Scrolls the column so that the frame in this slot stands at its top.
    void ShowFrameAtTop(int slot);
    // Copies the content and the shown picture of one frame into another.
    static void CopyFrame(const TKest& source, TKest& destination);

    // The content of every frame but the trailing one, in slot order.
    std::vector<TFrameContent> ShowContent() const;

    // Appends the show file's pictures to the column; posts one progress
    // message per section to the main window. The frames, with their texts
    // and edits, are all made before it returns; their pictures follow as
    // FillTrailingFrameLater's do.
    bool LoadShow(const QString& fileName);
    // Writes every frame but the trailing one; false when nothing was written.
    bool SaveShow(const QString& fileName);

    // Writes the show into the "Pictures" folder of a show folder: every
    // named frame's edited picture, "rozar.opt", the companion files and
    // "rozar.ord". Posts one progress message per slot to the main window.
    // Throws std::runtime_error with a readable text when something cannot be
    // written.
    void BuildShowFolder(const QString& picturesFolder);
    // Writes only the edited pictures into parentFolder + "pictures"; throws
    // as BuildShowFolder does.
    void WritePicturesOnly(const QString& parentFolder);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Copies the texts the trailing frame inherits and gives it the picture
    // path; false when the column is full.
    bool PrepareTrailingFrame(const QString& picturePath);
    void PictureArrived(bool loaded, quint64 ticket, const TDibGraphic& picture, const QString& error);
    // Takes out a frame whose picture could not be made, as if it had never
    // been added.
    void TakeOutFrame(TKest* frame);
    void ReportPictureErrors();
    TKest* FindFrame(int frameNumber) const;
    void SwapWithNeighbour(int frameNumber, int step);
    // The names of the frames in slots firstSlot to endSlot - 1, but for except.
    QStringList FrameNames(int firstSlot = 0, int endSlot = MaxFrames, const TKest* except = nullptr) const;
    // Frame names are distinct without regard to case, as the show file's
    // sections are: a frame whose name one of rivals bears gets a free one.
    void KeepNameDistinct(TKest* frame, const QStringList& rivals);
    // Every frame whose name an earlier frame bears gets a free one.
    void KeepNamesDistinct();

    QWidget* m_column = nullptr;
    std::vector<TKest*> m_frames;
    TKest* m_currentFrame = nullptr;
    int m_nextTop = 0;
    int m_defaultTransition = 0;
    int m_defaultSpeed = 20;
    QRgb m_frameColour = 0;
    // Names and frame numbers of new frames; never reused, so a frame taken
    // out leaves no double.
    int m_nextSlot = 0;
    std::unique_ptr<TShownPictureLoader> m_pictureLoader;
    // Frames taken out stay hidden until the editor goes: a dialog of theirs
    // may still be open.
    std::vector<TKest*> m_takenOut;
    QStringList m_pictureErrors;
    bool m_reportingPictureErrors = false;
};
