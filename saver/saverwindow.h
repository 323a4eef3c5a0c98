#pragma once
// The saver window: a borderless black screen that shows the pictures of the
// saver folder one at a time, each with its name above it, and ends at the
// first key (P pauses), button or mouse movement.
#include "saverfolder.h"
#include "saverrules.h"
#include "saversettings.h"
#include "savershow.h"

#include <QLabel>
#include <QWidget>
#include <memory>

class TDibGraphic;
class TSaverOptionsDialog;
class TImageScrollBox;
class TStretchImage;
class TTimer;

class TSaverWindow : public QWidget {
    Q_OBJECT
public:
    // arguments: the command line after the program name. options: the
    // options dialog, which the program creates at start in every mode.
    TSaverWindow(const QStringList& arguments, TSaverOptionsDialog* options, QWidget* parent = nullptr);
    ~TSaverWindow() override;

    // Does what the command line asks: shows the saver (true: the program
    // runs until this window closes), or runs the options dialog or nothing
    // at all (false: the program is done).
    bool Start();

    bool Paused() const { return m_paused; }
    // Replaces the C run-time generator (tests); before Start.
    void SetRandom(RandomFunction random) { m_random = std::move(random); }

    TTimer* Timer1;
    TImageScrollBox* IS1;
    TStretchImage* Image1;
    QLabel* Label1;

protected:
    void hideEvent(QHideEvent* event) override;
    // The application-wide input hook while the saver runs.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormActivate();
    void FormHide();
    void Timer1Timer();
    void NextPicture();
    void ShowStep();
    bool LoadPicture(const SaverPicture& picture, TDibGraphic& loaded);
    void StartShowing();
    void Respond(SaverResponse response, bool* handled);

    TSaverOptionsDialog* m_options;
    QStringList m_arguments;
    QList<SaverPicture> m_pictures;
    SaverSettings m_settings;
    std::unique_ptr<SaverShow> m_show;
    RandomFunction m_random = CRandom;
    SaverMode m_mode = SaverMode::Quit;
    bool m_quitting = false;
    bool m_paused = false;
    bool m_hooked = false;
    bool m_pointerHidden = false;
    bool m_embedded = false;
    QPoint m_startPoint;
};
