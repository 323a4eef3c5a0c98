#include "application.h"

#include "dialogs.h"
#include "icontheme.h"

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    InstallFallbackIconTheme();
    setWindowIcon(ProgramPicture());
}

namespace {
// Kept apart from Qt's application display name: the X11 platform appends
// that name to every window title ("Morvell! launcher \u2014 Morvell!").
QString& applicationTitle()
{
    static QString title;
    return title;
}
} // namespace

void TApplication::SetTitle(const QString& title)
{
    applicationTitle() = title;
}

QString TApplication::Title()
{
    return applicationTitle();
}

QString TApplication::ExeName()
{
    return QCoreApplication::applicationFilePath();
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
}

int TApplication::Run()
{
    try {
        return exec();
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(QStringLiteral("Unknown error"));
    }
    return 1;
}

void TApplication::ShowException(const std::exception& error)
{
    ShowException(QString::fromUtf8(error.what()));
}

void TApplication::ShowException(const QString& text)
{
    MessageBox(text, Title(), MB_OK | MB_ICONSTOP);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(QStringLiteral("Unknown error"));
    }
    return false;
}
