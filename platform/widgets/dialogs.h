#pragma once
// Message boxes in the three shapes the program code uses (ShowMessage,
// MessageDlg, MessageBox), modal dialogs, and the desktop opener, all behind
// one seam: with DialogSeam on, nothing blocks or leaves the process; boxes
// take queued answers, and everything shown or opened is recorded for tests.
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QDialog;

// Modal results. MessageBox's IDOK... have the same numbers.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrYesToAll = 10,
    mrNoToAll = 11,
};

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of MessageDlg, combined with |. They are shown in this order.
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbNoToAll = 1u << 7,
    mbYesToAll = 1u << 8,
};
using TMsgDlgButtons = unsigned;
inline constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
inline constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
inline constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// MessageBox flags: one button group, one icon, one default button.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_ICONHAND = 0x10;
inline constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned MB_ICONERROR = MB_ICONHAND;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr unsigned MB_ICONASTERISK = 0x40;
inline constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr unsigned MB_DEFBUTTON1 = 0x000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr int IDOK = mrOk;
inline constexpr int IDCANCEL = mrCancel;
inline constexpr int IDABORT = mrAbort;
inline constexpr int IDRETRY = mrRetry;
inline constexpr int IDIGNORE = mrIgnore;
inline constexpr int IDYES = mrYes;
inline constexpr int IDNO = mrNo;

enum class BoxIcon { None, Information, Warning, Error, Question };

// A plain notice: the application title as caption, an OK button, no icon.
void ShowMessage(const QString& text);
// A box captioned by its type ("Warning", "Error", "Information", "Confirm",
// the application title for mtCustom); returns the mr* of the button pressed.
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
// Caption, text, buttons and icon exactly as given; returns IDOK, IDYES...
int MessageBox(const QString& text, const QString& caption, unsigned flags);

// Runs a modal dialog and returns its result (QDialog::Accepted or Rejected),
// like QDialog::exec, but through the seam.
int ExecModal(QDialog& dialog);

// Opens a document or folder with the desktop's opener.
bool OpenWithDesktop(const QUrl& url);

// What one box showed and answered.
struct ShownBox {
    QString caption;
    QString text;
    BoxIcon icon = BoxIcon::None;
    QList<int> buttons; // modal results, in the order shown
    int answer = mrNone;
};

// A font as the font dialog gives it: face, size and styles, and its colour.
struct ChosenFont {
    QFont font;
    QColor colour;
};

// What one file, folder, colour, font or modal dialog was asked and answered.
struct ShownDialog {
    enum Kind { Open, Save, Folder, Modal, Colour, Font };
    Kind kind = Modal;
    QString title;
    QString objectName; // modal dialogs
    QStringList filters; // open/save, as Qt name filters
    QString initialFolder; // as the program gave it
    QString startFolder; // file and folder dialogs: where the dialog opens (DialogStartFolder)
    QString answer; // the chosen file, folder, colour or font; empty when cancelled
    QStringList answers; // open dialogs: every file chosen
    QString preset; // colour and font dialogs: what they were opened with; file dialogs: the name proposed
    int result = 0; // modal dialogs: QDialog::Accepted or Rejected
};

// The test seam. While it is on, a box returns the next queued answer (or its
// default button when none is queued), file and folder dialogs take queued
// names (none queued: cancelled), colour and font dialogs take queued
// answers (none queued: cancelled), modal dialogs go to queued handlers (none
// queued: rejected), and the desktop opener only records.
class DialogSeam {
public:
    static void Enable();
    static void Disable();
    static bool IsEnabled();
    // Forgets queued answers and records.
    static void Reset();

    static void QueueAnswer(int modalResult);
    // A file or folder name for the next shell dialog; empty cancels it.
    // filterIndex (1-based, 0 keeps the dialog's) is the filter it was chosen in.
    static void QueueFileName(const QString& name, int filterIndex = 0);
    // Several files for the next open dialog that allows several (others take
    // the first); an empty list cancels it.
    static void QueueFileNames(const QStringList& names, int filterIndex = 0);
    // A handler that fills the next modal dialog and accepts or rejects it.
    static void QueueModalHandler(std::function<void(QDialog&)> handler);
    // The answers of the next colour and font dialogs; an invalid colour
    // cancels (none queued: cancelled).
    static void QueueColour(const QColor& colour);
    static void QueueFont(const ChosenFont& font);
    static void QueueFontCancel();

    static QList<ShownBox> Boxes();
    static QList<ShownDialog> Dialogs();
    static QList<QUrl> OpenedUrls();
    // Whether the desktop has a web browser for help pages (true until set).
    static void SetDesktopHasBrowser(bool present);
    static bool DesktopHasBrowser();

    // For the shell dialogs: takes the next queued name (false: none queued).
    static bool TakeFileName(QString& name, int& filterIndex);
    static bool TakeFileNames(QStringList& names, int& filterIndex);
    // For the colour and font dialogs: false when cancelled.
    static bool TakeColour(QColor& colour);
    static bool TakeFont(ChosenFont& font);
    static void RecordDialog(const ShownDialog& dialog);
};

// Turns the seam on for one test and off (with its records) at the end.
class ScopedDialogSeam {
public:
    ScopedDialogSeam()
    {
        DialogSeam::Reset();
        DialogSeam::Enable();
    }
    ~ScopedDialogSeam()
    {
        DialogSeam::Disable();
        DialogSeam::Reset();
    }
    ScopedDialogSeam(const ScopedDialogSeam&) = delete;
    ScopedDialogSeam& operator=(const ScopedDialogSeam&) = delete;
};
