#include "dialogs.h"
#include "formbrowse.h"
#include "gauge.h"
#include "kestrumdialogs.h"
#include "lightwebbrowser.h"
#include "morvelldialogs.h"
#include "playerbrowse.h"
#include "paths.h"
#include "testenv.h"
#include "webenginebrowser.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextBrowser>

Q_DECLARE_METATYPE(BrowserCopy)

namespace {
BrowserControlMaker MakerOf(const QString& kind)
{
    if (kind == "light")
        return &TLightWebBrowser::Make;
    return &TWebEngineBrowser::Make;
}

QString StatusOf(const TFormBrowse& form)
{
    return form.Parts->SB1->currentMessage();
}

// Makes the window, shows it and lets it take its first activation.
std::unique_ptr<TFormBrowse> ShownBrowser(const QString& kind)
{
    auto form = TFormBrowse::Create({ "Test browser", 745, THelpTopic(), MakerOf(kind) });
    form->show();
    form->activateWindow();
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(form.get());
    return form;
}

// Clicks with the mouse on the first link of the page shown, which stands
// at the page's top left.
void ClickFirstLink(TFormBrowse& form, const QString& kind)
{
    if (kind == "light") {
        QTextBrowser* view = static_cast<TLightWebBrowser*>(form.Parts->Cpp1)->View();
        QTextCursor cursor(view->document());
        cursor.setPosition(1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(cursor).center());
        return;
    }
    QWidget* view = static_cast<TWebEngineBrowser*>(form.Parts->Cpp1)->View();
    QTest::mouseClick(view->focusProxy() ? view->focusProxy() : view, Qt::LeftButton, {}, QPoint(50, 50));
}

// Types an address and presses Enter; returns when the download ended.
bool EnterAddress(TFormBrowse& form, const QString& address)
{
    QSignalSpy complete(form.Parts->Cpp1, &TCppWebBrowser::DownloadComplete);
    form.EdUrl->clear();
    QTest::keyClicks(form.EdUrl, address);
    QTest::keyClick(form.EdUrl, Qt::Key_Return);
    return complete.wait(20000);
}
} // namespace

class TestBrowser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_pages.isValid());
        writePage("a.htm",
            "<html><head><title>Page A</title></head><body><p>Page A</p>"
            "<a href=\"b.htm\">to b</a><p><a name=\"end\">end</a></p></body></html>");
        writePage("b.htm", "<html><head><title>Page B</title></head><body><p>Page B</p></body></html>");
        // One link filling the top of the page.
        writePage("links.htm",
            "<html><body style=\"margin:0\"><a href=\"b.htm\" style=\"display:block;width:400px;height:200px\">"
            "to b</a></body></html>");
    }

    void controls_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("light page view") << "light";
        QTest::newRow("web engine") << "web engine";
    }

    void enterNavigatesAndTheStatusFollowsTheDownload_data() { controls_data(); }
    void enterNavigatesAndTheStatusFollowsTheDownload()
    {
        QFETCH(QString, kind);
        auto form = ShownBrowser(kind);
        QString statusAtBegin;
        bool gaugeShownAtBegin = false;
        connect(form->Parts->Cpp1, &TCppWebBrowser::DownloadBegin, form.get(), [&] {
            statusAtBegin = StatusOf(*form);
            gaugeShownAtBegin = form->Parts->CG1->isVisible();
        });
        QSignalSpy begins(form->Parts->Cpp1, &TCppWebBrowser::DownloadBegin);

        QTest::keyClicks(form->EdUrl, page("a.htm"));
        QTest::qWait(100);
        QCOMPARE(begins.count(), 0); // typing alone only edits
        QSignalSpy complete(form->Parts->Cpp1, &TCppWebBrowser::DownloadComplete);
        QTest::keyClick(form->EdUrl, Qt::Key_Return);
        QVERIFY(complete.wait(20000));

        QCOMPARE(begins.count(), 1);
        QCOMPARE(statusAtBegin, "Downloading " + page("a.htm"));
        QVERIFY(gaugeShownAtBegin);
        QCOMPARE(StatusOf(*form), QString("Complete"));
        QVERIFY(!form->Parts->CG1->isVisible());
        QCOMPARE(form->Parts->Cpp1->LocationURL(), QUrl::fromLocalFile(page("a.htm")));
    }

    void stopWhileLoadingSaysOperationAborted_data() { controls_data(); }
    void stopWhileLoadingSaysOperationAborted()
    {
        QFETCH(QString, kind);
        auto form = ShownBrowser(kind);
        connect(form->Parts->Cpp1, &TCppWebBrowser::DownloadBegin, form->Parts->ActStop, &QAction::trigger,
            Qt::QueuedConnection);
        QSignalSpy complete(form->Parts->Cpp1, &TCppWebBrowser::DownloadComplete);
        form->EdUrl->setText(page("a.htm"));
        form->SpeedGoClick();
        QVERIFY(complete.wait(20000));
        // A load that ends late must not overwrite the abort.
        QTest::qWait(kind == "light" ? 100 : 1500);
        QCOMPARE(StatusOf(*form), QString("Operation aborted"));
        QVERIFY(!form->Parts->CG1->isVisible());
        QVERIFY(!form->Parts->Cpp1->Busy());
        QCOMPARE(complete.count(), 1);
    }

    void activationNavigatesToTheAddressInTheBox_data() { controls_data(); }
    void activationNavigatesToTheAddressInTheBox()
    {
        QFETCH(QString, kind);
        auto form = ShownBrowser(kind);
        QVERIFY(EnterAddress(*form, page("a.htm")));
        form->EdUrl->setText(page("b.htm")); // typed, not entered

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QSignalSpy complete(form->Parts->Cpp1, &TCppWebBrowser::DownloadComplete);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QVERIFY(complete.wait(20000));
        QCOMPARE(form->Parts->Cpp1->LocationURL(), QUrl::fromLocalFile(page("b.htm")));
    }

    // The box names the page on screen, however it came (a link clicked,
    // Previous), so coming back to the window reloads that page and does
    // not jump back to the first one.
    void theAddressBoxFollowsThePageOnScreen_data() { controls_data(); }
    void theAddressBoxFollowsThePageOnScreen()
    {
        QFETCH(QString, kind);
        auto form = ShownBrowser(kind);
        QVERIFY(EnterAddress(*form, page("links.htm")));
        QSignalSpy complete(form->Parts->Cpp1, &TCppWebBrowser::DownloadComplete);
        ClickFirstLink(*form, kind);
        QVERIFY(complete.wait(20000));
        QCOMPARE(form->Parts->Cpp1->LocationURL(), QUrl::fromLocalFile(page("b.htm")));
        QCOMPARE(form->EdUrl->text(), page("b.htm"));

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QVERIFY(complete.wait(20000));
        QCOMPARE(form->Parts->Cpp1->LocationURL(), QUrl::fromLocalFile(page("b.htm")));

        form->Parts->ActPrevious->trigger();
        QVERIFY(complete.wait(20000));
        QCOMPARE(form->EdUrl->text(), page("links.htm"));
    }

    void previousAndNextWalkTheHistory_data() { controls_data(); }
    void previousAndNextWalkTheHistory()
    {
        QFETCH(QString, kind);
        auto form = ShownBrowser(kind);
        QVERIFY(EnterAddress(*form, page("a.htm")));
        QVERIFY(EnterAddress(*form, page("b.htm")));
        QSignalSpy complete(form->Parts->Cpp1, &TCppWebBrowser::DownloadComplete);
        form->Parts->ActPrevious->trigger();
        QVERIFY(complete.wait(20000));
        QCOMPARE(form->Parts->Cpp1->LocationURL(), QUrl::fromLocalFile(page("a.htm")));
        form->Parts->ActNext->trigger();
        QVERIFY(complete.wait(20000));
        QCOMPARE(form->Parts->Cpp1->LocationURL(), QUrl::fromLocalFile(page("b.htm")));
    }

    void lightViewShowsLocalTextOnly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("notShown");
        QTest::newRow("script not run") << QByteArray("<html><body><p>Shown</p>"
                                                      "<script>document.write('Ran')</script></body></html>")
                                        << "Shown"
                                        << "Ran";
        QTest::newRow("Windows-1252 page") << QByteArray("<html><body><p>Caf\xe9</p></body></html>") << "Café"
                                           << "";
        QTest::newRow("declared charset") << QByteArray("<html><head><meta charset=\"windows-1252\"></head>"
                                                        "<body><p>\x93quoted\x94</p></body></html>")
                                          << "“quoted”"
                                          << "";
        QTest::newRow("missing page") << QByteArray() << "The page cannot be displayed"
                                      << "";
    }
    void lightViewShowsLocalTextOnly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(QString, notShown);
        const QString name = QString("text-%1.htm").arg(QTest::currentDataTag()).replace(' ', '-');
        if (!bytes.isEmpty())
            writePage(name, bytes);
        TLightWebBrowser view;
        QSignalSpy complete(&view, &TCppWebBrowser::DownloadComplete);
        view.Navigate(page(name));
        QVERIFY(complete.wait(5000));
        const QString text = view.View()->toPlainText();
        QVERIFY2(text.contains(shown), qPrintable(text));
        if (!notShown.isEmpty())
            QVERIFY2(!text.contains(notShown), qPrintable(text));
    }

    void lightViewReachesNoNetwork()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString web = QString("http://127.0.0.1:%1/").arg(server.serverPort());
        writePage("remote.htm",
            QString("<html><body><img src=\"%1pic.png\"><link rel=\"stylesheet\" href=\"%1style.css\">"
                    "<p>Local</p></body></html>")
                .arg(web)
                .toUtf8());
        ScopedDialogSeam seam;
        TLightWebBrowser view;
        QSignalSpy begins(&view, &TCppWebBrowser::DownloadBegin);
        QSignalSpy complete(&view, &TCppWebBrowser::DownloadComplete);
        view.Navigate(page("remote.htm"));
        QVERIFY(complete.wait(5000));
        view.Navigate(web + "page.htm");
        QTest::qWait(200);
        QVERIFY(!server.hasPendingConnections());
        QCOMPARE(begins.count(), 1); // the web address was not loaded here...
        QCOMPARE(DialogSeam::OpenedUrls(), QList<QUrl> { QUrl(web + "page.htm") }); // ...but handed over
    }

    void lightViewLinks_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("location"); // page name after the click
        QTest::addColumn<QList<QUrl>>("handedOver");
        QTest::newRow("local page") << "b.htm"
                                    << "b.htm" << QList<QUrl> {};
        QTest::newRow("web page") << "https://www.example.org/x"
                                  << "a.htm" << QList<QUrl> { QUrl("https://www.example.org/x") };
        QTest::newRow("mail") << "mailto:someone@example.org"
                              << "a.htm" << QList<QUrl> { QUrl("mailto:someone@example.org") };
        QTest::newRow("script") << "javascript:alert(1)"
                                << "a.htm" << QList<QUrl> {};
        QTest::newRow("anchor") << "#end"
                                << "a.htm" << QList<QUrl> {};
    }
    void lightViewLinks()
    {
        QFETCH(QString, href);
        QFETCH(QString, location);
        QFETCH(QList<QUrl>, handedOver);
        ScopedDialogSeam seam;
        TLightWebBrowser view;
        QSignalSpy complete(&view, &TCppWebBrowser::DownloadComplete);
        view.Navigate(page("a.htm"));
        QVERIFY(complete.wait(5000));
        emit view.View()->anchorClicked(QUrl(href));
        QTest::qWait(50);
        QCOMPARE(view.LocationURL().adjusted(QUrl::RemoveFragment), QUrl::fromLocalFile(page(location)));
        QCOMPARE(DialogSeam::OpenedUrls(), handedOver);
    }

    // The programs' copies differ in caption, design height and help.
    void programCopies_data()
    {
        QTest::addColumn<BrowserCopy>("copy");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("hasHelp");
        QTest::newRow("launcher") << LauncherBrowserCopy() << "Morvellsoft browser" << true;
        QTest::newRow("designer") << DesignerBrowserCopy() << "MorvellSoft browser" << false;
        QTest::newRow("player") << PlayerBrowserCopy() << "MorvellSoft browser" << false;
    }
    void programCopies()
    {
        QFETCH(BrowserCopy, copy);
        QFETCH(QString, caption);
        QFETCH(bool, hasHelp);
        ScopedDialogSeam seam;
        auto form = TFormBrowse::Create(copy);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), caption);
        QVERIFY(form->windowState() & Qt::WindowMaximized);
        form->Parts->ActHelp->trigger();
        // The launcher's help pages ship beside the programs: its copy opens
        // the browser page; the others do nothing at all.
        QVERIFY(DialogSeam::Boxes().isEmpty());
        const QList<QUrl> opened = hasHelp
            ? QList<QUrl> { QUrl::fromLocalFile(ProgramFolder() + "morvell.chm/browser.htm") }
            : QList<QUrl> {};
        QCOMPARE(DialogSeam::OpenedUrls(), opened);
    }

    void showBrowserOnShowsTheAddressOrSaysItCannot()
    {
        ScopedDialogSeam seam;
        QString shownAddress;
        DialogSeam::QueueModalHandler(
            [&](QDialog& dialog) { shownAddress = dialog.findChild<QLineEdit*>("EdUrl")->text(); });
        QVERIFY(ShowBrowserOn(page("a.htm"), PlayerBrowserCopy()));
        QCOMPARE(shownAddress, page("a.htm"));
        QCOMPARE(DialogSeam::Dialogs().size(), 1);
        QCOMPARE(DialogSeam::Dialogs()[0].title, QString("MorvellSoft browser"));

        BrowserCopy missing = PlayerBrowserCopy();
        missing.makeControl = [](QWidget*) -> TCppWebBrowser* { return nullptr; };
        QVERIFY(!ShowBrowserOn(page("a.htm"), missing));
        QCOMPARE(DialogSeam::Dialogs().size(), 1);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].text, QString("Sorry this function requires Internet Explorer 5 or later"));
    }

    // A modal window that is lost leaves the program blocked with nothing
    // on screen: the browser has no minimize button, and minimized anyway
    // (by the window manager's keys) it comes back as it was.
    void theModalBrowserCannotBeMinimized_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("maximized") << true;
        QTest::newRow("normal size") << false;
    }
    void theModalBrowserCannotBeMinimized()
    {
        QFETCH(bool, maximized);
        ScopedDialogSeam seam;
        bool cameBack = false;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
            QVERIFY(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
            if (!maximized)
                dialog.showNormal();
            dialog.showMinimized();
            QTRY_VERIFY(!(dialog.windowState() & Qt::WindowMinimized));
            cameBack = dialog.isVisible() && bool(dialog.windowState() & Qt::WindowMaximized) == maximized;
        });
        QVERIFY(ShowBrowserOn(page("a.htm"), PlayerBrowserCopy()));
        QVERIFY(cameBack);
    }

    // While the web engine starts (seconds with the event loop held), a
    // plain page stands in the window's place, painted, under a busy cursor;
    // it goes when the window shows, also when the control cannot be made.
    void aPaintedPageStandsInWhileTheControlStarts_data()
    {
        QTest::addColumn<bool>("slow");
        QTest::addColumn<bool>("made");
        QTest::newRow("first start") << true << true;
        QTest::newRow("engine already running") << false << true;
        QTest::newRow("engine missing") << true << false;
    }
    void aPaintedPageStandsInWhileTheControlStarts()
    {
        QFETCH(bool, slow);
        QFETCH(bool, made);
        QString startPage; // what stood on screen while the control was made
        BrowserCopy copy { "Test browser", 745, THelpTopic(),
            [&](QWidget* parent) -> TCppWebBrowser* {
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    if (!window->isVisible() || window->objectName() != "BrowserStartPage")
                        continue;
                    const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
                    // A corner of the page, away from its text.
                    const QColor corner = shown.isNull() ? QColor() : shown.pixelColor(8, 8);
                    startPage = QString("%1, painted %2, cursor %3")
                                    .arg(window->windowTitle(),
                                        corner == window->palette().color(QPalette::Base) ? "yes" : corner.name())
                                    .arg(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1);
                }
                return made ? TLightWebBrowser::Make(parent) : nullptr;
            },
            [slow] { return slow; } };
        auto form = TFormBrowse::Create(copy);
        QCOMPARE(startPage,
            slow ? QString("Test browser, painted yes, cursor %1").arg(int(Qt::WaitCursor)) : QString());
        QCOMPARE(bool(form), made);
        if (form)
            form->show();
        const auto startPageGone = [] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            return std::none_of(windows.cbegin(), windows.cend(),
                [](QWidget* window) { return window->objectName() == "BrowserStartPage"; });
        };
        QTRY_VERIFY(startPageGone());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

private:
    QString page(const QString& name) const { return m_pages.filePath(name); }
    void writePage(const QString& name, const QByteArray& bytes)
    {
        QFile file(page(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_pages;
};

MORVELL_TEST_MAIN_PREPARED(TestBrowser, PrepareWebEngine)
#include "test_browser.moc"
