// A web album in the launcher's browser window as Preview shows it: the
// album's own pictures show, nothing else is loaded and no script runs, and
// "Download the original picture" saves the original where the user chooses.
#include "browserparts.h"
#include "formbrowse.h"
#include "morvelldialogs.h"
#include "testenv.h"
#include "thumbproject.h"
#include "thumbsalbum.h"
#include "thumbsfixture.h"
#include "webenginebrowser.h"

#include <QDeadlineTimer>
#include <QStatusBar>
#include <QTcpServer>
#include <QTest>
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

    void downloadTheOriginal_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("saved where the user chooses") << true;
        QTest::newRow("save dialog cancelled") << false;
    }
    void downloadTheOriginal()
    {
        QFETCH(bool, chosen);
        ScopedDialogSeam seam;
        const TThumbProject project = buildAlbum(chosen ? "saved" : "cancelled");
        const QString page = PageWithDownload(project);
        QVERIFY(!page.isEmpty());
        const QString original = QFileInfo(page).absolutePath() + "/scan.tif";
        QVERIFY(QFileInfo::exists(original));
        const QString target = m_env.makeFolder(QString("mine-%1").arg(chosen)) + "/kept.tif";
        DialogSeam::QueueFileName(chosen ? target : QString());

        Preview(page, [&](TFormBrowse&, QWebEngineView& view) {
            const QVariantList centre = RunBesidePage(view,
                "(() => { const r = Array.from(document.links).find(l => l.textContent.startsWith("
                "'Download the original')).getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; "
                "})()")
                                            .toList();
            QCOMPARE(centre.size(), 2);
            QWidget* surface = view.focusProxy() ? view.focusProxy() : &view;
            QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(centre[0].toInt(), centre[1].toInt()));
            const auto saveDialogShown = [] {
                const QList<ShownDialog> shown = DialogSeam::Dialogs();
                return std::any_of(shown.cbegin(), shown.cend(),
                    [](const ShownDialog& dialog) { return dialog.kind == ShownDialog::Save; });
            };
            QTRY_VERIFY_WITH_TIMEOUT(saveDialogShown(), 20000);
            if (chosen)
                QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(target), ReadBytes(original), 20000);
        });
        QVERIFY(DialogSeam::Boxes().isEmpty());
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
