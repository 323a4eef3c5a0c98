#pragma once
// Answers the real modal dialogs that come up while a command runs, as a
// person would: the file dialog by typing a name into its edit box and
// pressing Return, a message box by clicking one of its buttons. Every dialog
// on top is handed once to the answer function; what came up is recorded.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>

class ModalDriver : public QObject {
public:
    // Gets the dialog now on top; answers it (or leaves it, to be asked again).
    using Answer = std::function<void(QWidget& dialog)>;

    explicit ModalDriver(Answer answer)
        : m_answer(std::move(answer))
    {
        connect(&m_poll, &QTimer::timeout, this, &ModalDriver::Poll);
        m_poll.start(30);
    }

    // "file dialog" or the text of each message box, in order.
    QStringList Seen;

    // Types the name into a file dialog's edit box and presses Return.
    static void ChooseFile(QFileDialog& dialog, const QString& name)
    {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Clicks a message box's button with the mouse.
    static void Press(QMessageBox& box, QMessageBox::StandardButton which)
    {
        QAbstractButton* button = box.button(which);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

private:
    void Poll()
    {
        QWidget* top = QApplication::activeModalWidget();
        if (!top || !top->isVisible())
            return;
        for (const QPointer<QWidget>& done : std::as_const(m_answered))
            if (done == top)
                return;
        m_answered.append(top);
        if (auto* box = qobject_cast<QMessageBox*>(top))
            Seen.append(box->text());
        else if (qobject_cast<QFileDialog*>(top))
            Seen.append(QStringLiteral("file dialog"));
        // Answered outside the timer, so that a dialog the answer opens (and
        // runs modally) is polled and answered in its turn.
        QPointer<QWidget> target(top);
        QMetaObject::invokeMethod(
            this, [this, target] {
                if (target)
                    m_answer(*target);
            },
            Qt::QueuedConnection);
    }

    Answer m_answer;
    QTimer m_poll;
    QList<QPointer<QWidget>> m_answered;
};
