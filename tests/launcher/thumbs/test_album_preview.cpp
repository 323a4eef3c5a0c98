// A web album in the launcher's browser window as Preview shows it: the
// album's own pictures show, nothing else is loaded and no script runs, an
// address it refuses says so, and "Download the original picture" saves the
// original where the user chooses while the window stays on that page.
#include "browserparts.h"
#include "formbrowse.h"
#include "modaldriver.h"
#include "morvelldialogs.h"
#include "testenv.h"
#include "thumbproject.h"
#include "thumbsalbum.h"
#include "thumbsfixture.h"
#include "webenginebrowser.h"

#include <QDeadlineTimer>
#include <QFileDialog>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTcpServer>
#include <QTest>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <functional>

namespace {
// Runs a script beside the page (the page's own scripts are off) and
// returns its value.
QVariant RunBesidePage(QWebEngineView& view, const QString& script)
{
    QVariant result;
    bool answered = false;
    view.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
        result = value;
        answered = true;
    });
    const QDeadlineTimer deadline(20000);
    while (!answered && !deadline.hasExpired())
        QTest::qWait(20);
    return result;
}

// Each <img> by its id (or its src): true when a picture loaded into it,
// once every one has finished.
QVariantMap ImagesLoaded(QWebEngineView& view)
{
    const QString script = QStringLiteral(
        "Array.from(document.images).every(i => i.complete) ? Object.fromEntries(Array.from(document.images)"
        ".map(i => [i.id || i.getAttribute('src'), i.naturalWidth > 0])) : null");
    const QDeadlineTimer deadline(20000);
    QVariant value;
    while ((value = RunBesidePage(view, script)).isNull() && !deadline.hasExpired())
        QTest::qWait(50);
    return value.toMap();
}

// Previews a page of the album as the launcher does, and hands the shown
// window, its page loaded, to `use`.
void Preview(const QString& page, const std::function<void(TFormBrowse&, QWebEngineView&)>& use)
{
    DialogSeam::QueueModalHandler([&](QDialog& dialog) {
        auto& form = static_cast<TFormBrowse&>(dialog);
        form.activateWindow();
        form.FormActivate(); // offscreen a window may never be told it is active
        QTRY_COMPARE_WITH_TIMEOUT(form.Parts->SB1->currentMessage(), QString("Complete"), 30000);
        auto* view = qobject_cast<QWebEngineView*>(static_cast<TWebEngineBrowser*>(form.Parts->Cpp1)->View());
        QVERIFY(view);
        use(form, *view);
    });
    QVERIFY(ShowBrowserOn(page, LauncherAlbumBrowserCopy(QFileInfo(page).absolutePath())));
    QCOMPARE(DialogSeam::Dialogs().last().title, QString("Morvellsoft browser"));
}

// The middle of the first link of the page shown whose script-free test
// `which` (on the link `l`) holds, as the render widget counts.
QPoint LinkCentre(QWebEngineView& view, const QString& which)
{
    const QVariantList centre = RunBesidePage(view,
        QString("(() => { const l = Array.from(document.links).find(l => %1); if (!l) return []; "
                "const r = l.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
            .arg(which))
                                    .toList();
    return centre.size() == 2 ? QPoint(centre[0].toInt(), centre[1].toInt()) : QPoint(-1, -1);
}

// Clicks there with the mouse, as a person does.
void ClickLink(QWebEngineView& view, const QString& which)
{
    const QPoint centre = LinkCentre(view, which);
    QVERIFY2(centre.x() >= 0, qPrintable(which));
    QWidget* surface = view.focusProxy() ? view.focusProxy() : &view;
    QTest::mouseClick(surface, Qt::LeftButton, {}, centre);
}

QString BodyText(QWebEngineView& view)
{
    return RunBesidePage(view, "document.body ? document.body.innerText : ''").toString();
}

QWebEngineView& ViewOf(TFormBrowse& form)
{
    return *qobject_cast<QWebEngineView*>(static_cast<TWebEngineBrowser*>(form.Parts->Cpp1)->View());
}

// The page of the album whose original is linked for download.
QString PageWithDownload(const TThumbProject& project)
{
    for (const QString& page : project.pages) {
        if (ReadBytes(page).contains("Download the original picture"))
            return page;
    }
    return {};
}
} // namespace

class TestAlbumPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(WebEngineAvailable()); }

    void theAlbumShowsOnlyItsOwnPictures()
    {
        ScopedDialogSeam seam;
        const TThumbProject project = buildAlbum("shown");
        // A page edited by someone else: a script, and pictures from outside
        // the album's folder and from the network.
        const QString outside = m_env.makeFolder("elsewhere") + "/secret.png";
        QVERIFY(WriteTestPicture(outside, 20, 20, 5));
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QFile index(project.htmlName);
        QVERIFY(index.open(QIODevice::Append));
        index.write(QString("<img id=\"file\" src=\"%1\"><img id=\"relative\" src=\"../../elsewhere/secret.png\">"
                            "<img id=\"remote\" src=\"http://127.0.0.1:%2/remote.png\">"
                            "<script>document.title = 'script ran';</script>")
                        .arg(QUrl::fromLocalFile(outside).toString())
                        .arg(server.serverPort())
                        .toUtf8());
        index.close();

        const QStringList strangers { "file", "relative", "remote" };
        Preview(project.htmlName, [&](TFormBrowse&, QWebEngineView& view) {
            const QVariantMap loaded = ImagesLoaded(view);
            QCOMPARE(loaded.size(), 2 + 3); // two thumbnails and the three strangers
            for (auto it = loaded.begin(); it != loaded.end(); ++it) {
                const bool stranger = strangers.contains(it.key());
                QVERIFY2(it.value().toBool() != stranger, qPrintable(it.key()));
            }
            QVERIFY(view.title() != "script ran");
        });
        QTest::qWait(200);
        QVERIFY(!server.hasPendingConnections());

        // A picture's page, in the "pictures" folder, shows its picture.
        Preview(project.pages.first(), [&](TFormBrowse&, QWebEngineView& view) {
            const QVariantMap loaded = ImagesLoaded(view);
            QCOMPARE(loaded.size(), 1);
            QVERIFY(loaded.first().toBool());
        });
    }

    // A link or a refresh that the confinement refuses shows a page that
    // says the address was not opened and why, never a blank page.
    void aRefusedAddressSaysWhy_data()
    {
        QTest::addColumn<QString>("href"); // %1: the outside picture, %2: the local server's port
        QTest::newRow("a file elsewhere") << "file://%1";
        QTest::newRow("a relative path out of the folder") << "../elsewhere/secret.png";
        QTest::newRow("a web address") << "http://127.0.0.1:%2/page.html";
    }
    void aRefusedAddressSaysWhy()
    {
        QFETCH(QString, href);
        ScopedDialogSeam seam;
        const QString name = QString("refused%1").arg(QTest::currentDataTag()).remove(' ');
        const TThumbProject project = buildAlbum(name);
        QVERIFY(!project.htmlName.isEmpty());
        const QString outside = m_env.makeFolder(name + "-site/elsewhere") + "/secret.png";
        QVERIFY(WriteTestPicture(outside, 20, 20, 5));
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString address
            = QString(href).replace("%1", outside).replace("%2", QString::number(server.serverPort()));
        QFile index(project.htmlName);
        QVERIFY(index.open(QIODevice::Append));
        index.write(QString("<p><a id=\"out\" href=\"%1\">Elsewhere</a></p>").arg(address).toUtf8());
        index.close();

        Preview(project.htmlName, [&](TFormBrowse& form, QWebEngineView& view) {
            ClickLink(view, "l.id == 'out'");
            for (const char* step : { "link", "refresh" }) {
                if (QByteArray(step) == "refresh") {
                    // The page shown now is marked, so only a new one counts.
                    RunBesidePage(view, "document.body.setAttribute('data-before', '1')");
                    auto* toolBar = form.findChild<QToolBar*>("ToolBar1");
                    QTest::mouseClick(toolBar->widgetForAction(form.Parts->ActRefresh), Qt::LeftButton);
                }
                QTRY_VERIFY_WITH_TIMEOUT(RunBesidePage(view,
                                             "document.body && !document.body.hasAttribute('data-before') && "
                                             "document.body.innerText.includes('The address was not opened')")
                                             .toBool(),
                    20000);
                const QString text = BodyText(view);
                QVERIFY2(text.contains(QDir::toNativeSeparators(QFileInfo(project.htmlName).absolutePath())),
                    qPrintable(QString("%1: %2").arg(step, text)));
                QVERIFY2(text.contains("only the web album"), qPrintable(text));
                QTRY_COMPARE_WITH_TIMEOUT(form.Parts->SB1->currentMessage(), QString("Complete"), 20000);
                QVERIFY(!form.Parts->Cpp1->Busy());
            }
            // The box names the address that was refused.
            const QUrl refused = QUrl::fromLocalFile(project.htmlName).resolved(QUrl(address));
            QCOMPARE(form.EdUrl->text(), refused.toDisplayString(QUrl::PreferLocalFile));
        });
        QTest::qWait(200);
        QVERIFY(!server.hasPendingConnections());
    }

    // From the index page to a picture's page by its thumbnail, then
    // "Download the original picture" through the real save dialog: the
    // window stays on the picture's page whether the file was saved or the
    // dialog cancelled, also when it is activated again.
    void downloadTheOriginal_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("saved where the user chooses") << true;
        QTest::newRow("save dialog cancelled") << false;
    }
    void downloadTheOriginal()
    {
        QFETCH(bool, chosen);
        const TThumbProject project = [&] {
            ScopedDialogSeam seam;
            return buildAlbum(chosen ? "saved" : "cancelled");
        }();
        const QString page = PageWithDownload(project);
        QVERIFY(!page.isEmpty());
        const QString original = QFileInfo(page).absolutePath() + "/scan.tif";
        QVERIFY(QFileInfo::exists(original));
        const QString target = m_env.makeFolder(QString("mine-%1").arg(chosen)) + "/kept.tif";

        bool walked = false;
        bool saveDialogShown = false;
        ModalDriver driver([&](QWidget& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                saveDialogShown = true;
                if (chosen)
                    ModalDriver::ChooseFile(*files, target);
                else
                    files->reject();
                return;
            }
            auto* form = qobject_cast<TFormBrowse*>(&dialog);
            if (!form)
                return; // the page that stands in while the engine starts
            const auto closeAtEnd = qScopeGuard([form] { form->reject(); });
            QTRY_COMPARE_WITH_TIMEOUT(form->Parts->SB1->currentMessage(), QString("Complete"), 30000);
            QWebEngineView& view = ViewOf(*form);
            const QUrl pageUrl = QUrl::fromLocalFile(page);
            ClickLink(view, QString("l.href == '%1'").arg(pageUrl.toString(QUrl::FullyEncoded)));
            QTRY_COMPARE_WITH_TIMEOUT(form->Parts->Cpp1->LocationURL(), pageUrl, 20000);
            QTRY_COMPARE_WITH_TIMEOUT(form->Parts->SB1->currentMessage(), QString("Complete"), 20000);

            ClickLink(view, "l.textContent.startsWith('Download the original')");
            QTRY_VERIFY_WITH_TIMEOUT(saveDialogShown, 20000);
            if (chosen)
                QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(target), ReadBytes(original), 20000);
            // Back in the window (as the file dialog closed, or the user
            // coming back to it later): still the picture's page.
            QTest::qWait(1000);
            QDialog other(form); // a window the modal browser lets in front
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            other.hide();
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form));
            QTest::qWait(1000);
            QTRY_COMPARE_WITH_TIMEOUT(form->Parts->SB1->currentMessage(), QString("Complete"), 20000);
            QCOMPARE(form->Parts->Cpp1->LocationURL(), pageUrl);
            QCOMPARE(form->EdUrl->text(), page);
            QVERIFY(BodyText(view).contains("Download the original picture"));
            walked = true;
        });
        QVERIFY(ShowBrowserOn(project.htmlName, LauncherAlbumBrowserCopy(QFileInfo(project.htmlName).absolutePath())));
        QVERIFY(walked);
        QTest::qWait(300);
        QCOMPARE(FilesIn(QFileInfo(target).absolutePath()), chosen ? QStringList { "kept.tif" } : QStringList {});
    }

private:
    // An album of a JPEG and a TIFF (which browsers cannot show, so its page
    // links the original for download).
    TThumbProject buildAlbum(const QString& name)
    {
        const QString source = m_env.makeFolder(name + "-pictures");
        const QStringList pictures { source + "/beach.jpg", source + "/scan.tif" };
        TThumbProject project;
        if (!WriteTestPicture(pictures[0], 90, 60, 1) || !WriteTestPicture(pictures[1], 80, 50, 2))
            return project;
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        if (!form->OpenAlbumPictures(pictures))
            return project;
        form->EdDest->setText(m_env.makeFolder(name + "-site") + "/web");
        if (!BuildAlbum(*form, name))
            return project;
        ReadProjectFile(ProjectFilePath(ProjectFolder(), name), project);
        return project;
    }

    TestEnvironment m_env;
};

MORVELL_TEST_MAIN_PREPARED(TestAlbumPreview, PrepareWebEngine)
#include "test_album_preview.moc"
