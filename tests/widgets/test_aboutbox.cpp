#include "aboutbox.h"
#include "dialogs.h"
#include "kestrumdialogs.h"
#include "lightwebbrowser.h"
#include "linklabel.h"
#include "morvell_version.h"
#include "morvelldialogs.h"
#include "playerbrowse.h"
#include "testenv.h"
#include "testpictures.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

namespace {
enum class Program { Designer, Player, Launcher };

BrowserCopy LightCopy()
{
    return { "Test browser", 745, THelpTopic(), &TLightWebBrowser::Make };
}

BrowserCopy MissingCopy()
{
    return { "Test browser", 745, THelpTopic(), [](QWidget*) -> TCppWebBrowser* { return nullptr; } };
}

std::unique_ptr<TAboutBox> AboutBoxOf(Program program, const BrowserCopy& copy)
{
    switch (program) {
    case Program::Designer:
        return CreateDesignerAboutBox(nullptr, copy);
    case Program::Player:
        return CreatePlayerAboutBox(nullptr, copy);
    case Program::Launcher:
        return CreateLauncherAboutBox(copy);
    }
    return nullptr;
}

void Click(TLinkLabel* link)
{
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
}

QString LocalPage(const QTemporaryDir& folder)
{
    const QString page = folder.filePath("about.htm");
    QFile file(page);
    if (file.open(QIODevice::WriteOnly))
        file.write("<p>about</p>");
    return page;
}

// What one modal browser window was given.
struct ShownBrowser {
    QPointer<QDialog> window;
    QString address;
    bool owned = false;
};

void QueueBrowserRecorder(QList<ShownBrowser>& shown)
{
    DialogSeam::QueueModalHandler([&shown](QDialog& dialog) {
        shown.append({ &dialog, dialog.findChild<QLineEdit*>("EdUrl")->text(), dialog.parent() != nullptr });
    });
}
} // namespace

Q_DECLARE_METATYPE(Program)

class TestAboutBox : public QObject {
    Q_OBJECT
private slots:
    // The box holds its program until it closes: it has no minimize
    // button, and minimized anyway it comes back.
    void theModalBoxCannotBeMinimized()
    {
        ScopedDialogSeam seam;
        bool cameBack = false;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
            dialog.showMinimized();
            QTRY_VERIFY(!(dialog.windowState() & Qt::WindowMinimized));
            cameBack = dialog.isVisible();
        });
        auto box = CreateLauncherAboutBox(LightCopy());
        ExecModal(*box);
        QVERIFY(cameBack);
    }

    void showsTheProgramsVersionStrings_data()
    {
        QTest::addColumn<Program>("program");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("fileVersion");
        QTest::newRow("designer") << Program::Designer << "Product Name Morvell !"
                                  << "Version 2.0"
                                  << "File version 2.0.0.10";
        QTest::newRow("player") << Program::Player << "Product Name Morvell!"
                                << "Version 2.1"
                                << "File version 1.1.0.3";
        QTest::newRow("launcher") << Program::Launcher << "Product Name Morvell!"
                                  << "Version 2.3.1"
                                  << "File version 2.3.1.1";
    }
    void showsTheProgramsVersionStrings()
    {
        QFETCH(Program, program);
        QFETCH(QString, product);
        QFETCH(QString, version);
        QFETCH(QString, fileVersion);
        auto box = AboutBoxOf(program, LightCopy());
        QCOMPARE(box->windowTitle(), QString("About"));
        QCOMPARE(box->ProductName->text(), product);
        QCOMPARE(box->Version->text(), version);
        QCOMPARE(box->FileVersion->text(), fileVersion);
        QCOMPARE(
            box->Copyright->text(), QString(MORVELL_COPYRIGHT) + ' ' + QString::number(QDate::currentDate().year()));
        QCOMPARE(box->Comments->text(), QString());
        QCOMPARE(box->LabWeb->text(), QString(MORVELL_PRODUCT_WEB));
        QCOMPARE(box->LabWeb2->text(), QString(MORVELL_MAKER_WEB));
    }

    void showsTheSuitesPicture()
    {
        TAboutBox box({});
        const QImage picture = box.ProgramIcon->pixmap().toImage();
        QCOMPARE(picture.size(), QSize(64, 64));
        const int opaque = OpaquePixels(picture);
        QVERIFY2(opaque > picture.width() * picture.height() / 2, qPrintable(QString::number(opaque)));
    }

    void missingVersionStringsLeaveTheDesignTexts()
    {
        TAboutBox box({});
        QCOMPARE(box.ProductName->text(), QString("Product Name "));
        QCOMPARE(box.Version->text(), QString("Version "));
        QCOMPARE(box.FileVersion->text(), QString("File version "));
        QCOMPARE(box.Copyright->text(), QString::number(QDate::currentDate().year()));
    }

    void eachLinkOpensAFreshBrowserWindow_data()
    {
        QTest::addColumn<Program>("program");
        QTest::newRow("designer") << Program::Designer;
        QTest::newRow("launcher") << Program::Launcher;
    }
    void eachLinkOpensAFreshBrowserWindow()
    {
        QFETCH(Program, program);
        ScopedDialogSeam seam;
        auto box = AboutBoxOf(program, LightCopy());
        QList<ShownBrowser> shown;
        QueueBrowserRecorder(shown);
        QueueBrowserRecorder(shown);
        Click(box->LabWeb);
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].window.isNull()); // freed when it closed
        Click(box->LabWeb2);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].address, QString(MORVELL_PRODUCT_WEB));
        QCOMPARE(shown[1].address, QString(MORVELL_MAKER_WEB));
        QVERIFY(!shown[0].owned && !shown[1].owned);
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    void aMissingBrowserIsToldByDesignerAndLauncherOnly_data()
    {
        QTest::addColumn<Program>("program");
        QTest::addColumn<bool>("told");
        QTest::newRow("designer") << Program::Designer << true;
        QTest::newRow("launcher") << Program::Launcher << true;
        QTest::newRow("player") << Program::Player << false;
    }
    void aMissingBrowserIsToldByDesignerAndLauncherOnly()
    {
        QFETCH(Program, program);
        QFETCH(bool, told);
        QTemporaryDir pages;
        const QString page = LocalPage(pages);
        ScopedDialogSeam seam;
        auto box = AboutBoxOf(program, MissingCopy());
        box->LabWeb->setText(page); // a local page, which the player also shows in its own window
        Click(box->LabWeb);
        QVERIFY(DialogSeam::Dialogs().isEmpty());
        QCOMPARE(DialogSeam::Boxes().size(), told ? 1 : 0);
        if (told)
            QCOMPARE(DialogSeam::Boxes()[0].text, QString("Sorry this function requires Internet Explorer 5 or later"));
    }

    void playerKeepsOneBrowserAndSendsWebLinksToTheUsersBrowser()
    {
        QTemporaryDir pages;
        const QString page = LocalPage(pages);
        ScopedDialogSeam seam;
        auto box = CreatePlayerAboutBox(nullptr, LightCopy());

        Click(box->LabWeb2);
        QCOMPARE(DialogSeam::OpenedUrls(), QList<QUrl> { QUrl(MORVELL_MAKER_WEB) });
        QVERIFY(DialogSeam::Dialogs().isEmpty());

        QList<ShownBrowser> shown;
        QueueBrowserRecorder(shown);
        QueueBrowserRecorder(shown);
        box->LabWeb->setText(page);
        Click(box->LabWeb);
        Click(box->LabWeb);
        QCOMPARE(shown.size(), 2);
        QVERIFY(!shown[0].window.isNull()); // kept after it closed...
        QCOMPARE(shown[0].window, shown[1].window); // ...and shown again
        QVERIFY(shown[0].owned);
        QCOMPARE(shown[1].address, page);
        box.reset();
        QVERIFY(shown[0].window.isNull()); // freed with the about box
    }
};

MORVELL_TEST_MAIN(TestAboutBox)
#include "test_aboutbox.moc"
