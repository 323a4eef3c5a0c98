#include "dialogs.h"

#include "application.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QMessageBox>
#include <QQueue>
#include <algorithm>
#include <optional>

namespace {
struct QueuedFileName {
    QStringList names;
    int filterIndex = 0;
};

struct SeamState {
    bool enabled = false;
    QQueue<int> answers;
    QQueue<QueuedFileName> fileNames;
    QQueue<std::function<void(QDialog&)>> modalHandlers;
    QQueue<QColor> colours;
    QQueue<std::optional<ChosenFont>> fonts;
    QList<ShownBox> boxes;
    QList<ShownDialog> dialogs;
    QList<QUrl> urls;
    bool desktopBrowser = true;
};

SeamState& seam()
{
    static SeamState state;
    return state;
}

QString applicationTitle()
{
    return TApplication::Title();
}

struct ButtonMapping {
    int result;
    QMessageBox::StandardButton button;
};
constexpr ButtonMapping buttonMap[] = {
    { mrOk, QMessageBox::Ok },
    { mrCancel, QMessageBox::Cancel },
    { mrAbort, QMessageBox::Abort },
    { mrRetry, QMessageBox::Retry },
    { mrIgnore, QMessageBox::Ignore },
    { mrYes, QMessageBox::Yes },
    { mrNo, QMessageBox::No },
    { mrYesToAll, QMessageBox::YesToAll },
    { mrNoToAll, QMessageBox::NoToAll },
};

QMessageBox::StandardButton toStandardButton(int result)
{
    for (const ButtonMapping& m : buttonMap)
        if (m.result == result)
            return m.button;
    return QMessageBox::NoButton;
}

int fromStandardButton(QMessageBox::StandardButton button)
{
    for (const ButtonMapping& m : buttonMap)
        if (m.button == button)
            return m.result;
    return mrNone;
}

QMessageBox::Icon toQtIcon(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Information:
        return QMessageBox::Information;
    case BoxIcon::Warning:
        return QMessageBox::Warning;
    case BoxIcon::Error:
        return QMessageBox::Critical;
    case BoxIcon::Question:
        return QMessageBox::Question;
    case BoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A box wraps lines wider than about 500 pixels; lines broken by hand are
// kept whole while the widest fits the screen, so a message reads as written.
void KeepHandBrokenLines(QMessageBox& box, const QString& text)
{
    if (!text.contains(u'\n'))
        return;
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    box.ensurePolished();
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // The room a box may take, less its icon and margins.
    const int room = (screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000)) - 120;
    if (widest <= room)
        label->setMinimumWidth(widest + 2);
}

// A box wraps its text at spaces only, so a long file name without any would
// widen it past the screen: such runs get a break chance now and then.
QString BreakableText(const QString& text)
{
    constexpr int Run = 32;
    QString out;
    out.reserve(text.size() + text.size() / Run);
    int run = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else if (++run > Run && !c.isLowSurrogate()) {
            out += QChar(0x200B); // zero-width space
            run = 1;
        }
        out += c;
    }
    return out;
}

int runRealBox(const ShownBox& shown, int defaultAnswer)
{
    QMessageBox box(toQtIcon(shown.icon), shown.caption, BreakableText(shown.text), QMessageBox::NoButton,
        QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    KeepHandBrokenLines(box, shown.text);
    for (int result : shown.buttons)
        box.addButton(toStandardButton(result));
    box.setDefaultButton(toStandardButton(defaultAnswer));
    box.exec();
    const int answer = fromStandardButton(box.standardButton(box.clickedButton()));
    if (answer != mrNone)
        return answer;
    return shown.buttons.contains(mrCancel) ? int(mrCancel) : defaultAnswer;
}

// Every box of the suite ends here.
int showBox(ShownBox shown, int defaultAnswer)
{
    SeamState& state = seam();
    if (!state.enabled) {
        shown.answer = runRealBox(shown, defaultAnswer);
        return shown.answer;
    }
    shown.answer = defaultAnswer;
    if (!state.answers.isEmpty()) {
        const int queued = state.answers.dequeue();
        if (shown.buttons.contains(queued))
            shown.answer = queued;
        else
            qWarning(
                "DialogSeam: queued answer %d is not a button of the box \"%s\"", queued, qPrintable(shown.caption));
    }
    state.boxes.append(shown);
    return shown.answer;
}

// MessageDlg's default: OK, else Yes, else the first button.
int vclDefault(const QList<int>& buttons)
{
    if (buttons.contains(mrOk))
        return mrOk;
    if (buttons.contains(mrYes))
        return mrYes;
    return buttons.isEmpty() ? int(mrOk) : buttons.first();
}
} // namespace

void ShowMessage(const QString& text)
{
    showBox({ applicationTitle(), text, BoxIcon::None, { mrOk }, mrNone }, mrOk);
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int /*helpContext*/)
{
    struct TypeLook {
        const char* caption;
        BoxIcon icon;
    };
    static constexpr TypeLook looks[] = {
        { "Warning", BoxIcon::Warning },
        { "Error", BoxIcon::Error },
        { "Information", BoxIcon::Information },
        { "Confirm", BoxIcon::Question },
        { nullptr, BoxIcon::None },
    };
    const TypeLook& look = looks[type];
    static constexpr std::pair<TMsgDlgBtn, int> order[] = {
        { mbYes, mrYes },
        { mbNo, mrNo },
        { mbOK, mrOk },
        { mbCancel, mrCancel },
        { mbAbort, mrAbort },
        { mbRetry, mrRetry },
        { mbIgnore, mrIgnore },
        { mbNoToAll, mrNoToAll },
        { mbYesToAll, mrYesToAll },
    };
    ShownBox shown;
    shown.caption = look.caption ? QString::fromLatin1(look.caption) : applicationTitle();
    shown.text = text;
    shown.icon = look.icon;
    for (const auto& [bit, result] : order)
        if (buttons & bit)
            shown.buttons.append(result);
    if (shown.buttons.isEmpty())
        shown.buttons.append(mrOk);
    return showBox(shown, vclDefault(shown.buttons));
}

int MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    static const QList<int> groups[] = {
        { IDOK },
        { IDOK, IDCANCEL },
        { IDABORT, IDRETRY, IDIGNORE },
        { IDYES, IDNO, IDCANCEL },
        { IDYES, IDNO },
        { IDRETRY, IDCANCEL },
    };
    const unsigned group = flags & 0xF;
    ShownBox shown;
    shown.caption = caption;
    shown.text = text;
    shown.buttons = group < std::size(groups) ? groups[group] : groups[0];
    switch (flags & 0xF0) {
    case MB_ICONHAND:
        shown.icon = BoxIcon::Error;
        break;
    case MB_ICONQUESTION:
        shown.icon = BoxIcon::Question;
        break;
    case MB_ICONEXCLAMATION:
        shown.icon = BoxIcon::Warning;
        break;
    case MB_ICONASTERISK:
        shown.icon = BoxIcon::Information;
        break;
    default:
        break;
    }
    const qsizetype defaultIndex = (flags & 0xF00) >> 8;
    const int defaultAnswer = shown.buttons.value(defaultIndex, shown.buttons.first());
    return showBox(shown, defaultAnswer);
}

int ExecModal(QDialog& dialog)
{
    SeamState& state = seam();
    if (!state.enabled)
        return dialog.exec();
    ShownDialog shown;
    shown.kind = ShownDialog::Modal;
    shown.title = dialog.windowTitle();
    shown.objectName = dialog.objectName();
    // Shown without blocking, so the dialog's show-time set-up runs as it would.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QCoreApplication::processEvents();
    if (!state.modalHandlers.isEmpty())
        state.modalHandlers.dequeue()(dialog);
    if (dialog.isVisible())
        dialog.reject();
    shown.result = dialog.result();
    state.dialogs.append(shown);
    return dialog.result();
}

bool OpenWithDesktop(const QUrl& url)
{
    SeamState& state = seam();
    if (state.enabled) {
        state.urls.append(url);
        return true;
    }
    return QDesktopServices::openUrl(url);
}

void DialogSeam::Enable()
{
    seam().enabled = true;
}
void DialogSeam::Disable()
{
    seam().enabled = false;
}
bool DialogSeam::IsEnabled()
{
    return seam().enabled;
}

void DialogSeam::Reset()
{
    const bool enabled = seam().enabled;
    seam() = SeamState();
    seam().enabled = enabled;
}

void DialogSeam::QueueAnswer(int modalResult)
{
    seam().answers.enqueue(modalResult);
}

void DialogSeam::QueueFileName(const QString& name, int filterIndex)
{
    seam().fileNames.enqueue({ QStringList { name }, filterIndex });
}

void DialogSeam::QueueFileNames(const QStringList& names, int filterIndex)
{
    seam().fileNames.enqueue({ names, filterIndex });
}

void DialogSeam::QueueModalHandler(std::function<void(QDialog&)> handler)
{
    seam().modalHandlers.enqueue(std::move(handler));
}

QList<ShownBox> DialogSeam::Boxes()
{
    return seam().boxes;
}
QList<ShownDialog> DialogSeam::Dialogs()
{
    return seam().dialogs;
}
QList<QUrl> DialogSeam::OpenedUrls()
{
    return seam().urls;
}

void DialogSeam::SetDesktopHasBrowser(bool present)
{
    seam().desktopBrowser = present;
}

bool DialogSeam::DesktopHasBrowser()
{
    return seam().desktopBrowser;
}

void DialogSeam::QueueColour(const QColor& colour)
{
    seam().colours.enqueue(colour);
}

void DialogSeam::QueueFont(const ChosenFont& font)
{
    seam().fonts.enqueue(font);
}

void DialogSeam::QueueFontCancel()
{
    seam().fonts.enqueue(std::nullopt);
}

bool DialogSeam::TakeColour(QColor& colour)
{
    if (seam().colours.isEmpty())
        return false;
    const QColor queued = seam().colours.dequeue();
    if (!queued.isValid())
        return false;
    colour = queued;
    return true;
}

bool DialogSeam::TakeFont(ChosenFont& font)
{
    if (seam().fonts.isEmpty())
        return false;
    const std::optional<ChosenFont> queued = seam().fonts.dequeue();
    if (!queued)
        return false;
    font = *queued;
    return true;
}

bool DialogSeam::TakeFileName(QString& name, int& filterIndex)
{
    if (seam().fileNames.isEmpty())
        return false;
    const QueuedFileName queued = seam().fileNames.dequeue();
    name = queued.names.value(0);
    filterIndex = queued.filterIndex;
    return true;
}

bool DialogSeam::TakeFileNames(QStringList& names, int& filterIndex)
{
    if (seam().fileNames.isEmpty())
        return false;
    const QueuedFileName queued = seam().fileNames.dequeue();
    names = queued.names;
    filterIndex = queued.filterIndex;
    return true;
}

void DialogSeam::RecordDialog(const ShownDialog& dialog)
{
    if (seam().enabled)
        seam().dialogs.append(dialog);
}
