#include "application.h"
#include "dialogs.h"
#include "testenv.h"

#include <QTimer>
#include <stdexcept>

namespace {
// Throws from its event handler for posted events of one type.
class FailingReceiver : public QObject {
public:
    static inline const QEvent::Type Failing = QEvent::Type(QEvent::User + 1);
    int handled = 0;
    bool event(QEvent* event) override
    {
        if (event->type() == Failing)
            throw std::runtime_error("Cannot open file \"a.ssh\". No such file or directory");
        if (event->type() == QEvent::User) {
            ++handled;
            return true;
        }
        return QObject::event(event);
    }
};
} // namespace

class TestWidgetsApp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(qobject_cast<TApplication*>(qApp)); }

    void errorEscapingAHandlerIsShownAndTheProgramGoesOn()
    {
        ScopedDialogSeam seam;
        TApplication::SetTitle("Morvell! create show");
        FailingReceiver receiver;
        QCoreApplication::postEvent(&receiver, new QEvent(FailingReceiver::Failing));
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        TApplication::ProcessMessages();

        QCOMPARE(receiver.handled, 1);
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QString("Morvell! create show"));
        QCOMPARE(boxes[0].text, QString("Cannot open file \"a.ssh\". No such file or directory"));
        QCOMPARE(boxes[0].icon, BoxIcon::Error);
        QCOMPARE(boxes[0].buttons, QList<int> { IDOK });
    }

    void errorFromATimerSlotIsShownToo()
    {
        ScopedDialogSeam seam;
        int fired = 0;
        QTimer timer;
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, [&fired] {
            if (++fired == 1)
                throw std::logic_error("List index out of bounds (3)");
        });
        timer.start();
        QTRY_VERIFY(fired >= 3);
        timer.stop();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].text, QString("List index out of bounds (3)"));
    }

    void exeNameIsThisProgram()
    {
        QCOMPARE(TApplication::ExeName(), QCoreApplication::applicationFilePath());
        QVERIFY(TApplication::ExeName().endsWith("/test_widgets_app"));
    }
};

// The application object under test must be the program's own, so this test
// makes it instead of the plain one of MORVELL_TEST_MAIN.
int main(int argc, char** argv)
{
    TestEnvironment environment;
    TApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestWidgetsApp tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_widgets_app.moc"
