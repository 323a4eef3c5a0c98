#pragma once
// The application object of every program: an error that escapes an event
// handler is shown in the standard error box and the program goes on, so no
// exception ever crosses Qt's event dispatch.
#include <QApplication>
#include <QString>
#include <exception>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    // The title of plain message boxes and the task bar ("Morvell!").
    static void SetTitle(const QString& title);
    static QString Title();
    // The full path of the running program.
    static QString ExeName();
    // Runs the events that are waiting, then returns.
    static void ProcessMessages();

    // Runs the event loop; an error that escapes it is shown and ends the
    // program with exit code 1.
    int Run();

    // The standard error box: the error's text, the application title as
    // caption, the stop icon.
    static void ShowException(const std::exception& error);
    static void ShowException(const QString& text);

    bool notify(QObject* receiver, QEvent* event) override;
};
