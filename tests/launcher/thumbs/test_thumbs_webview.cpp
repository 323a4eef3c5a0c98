// The web album as a browser shows it: every picture of the index page and of
// a picture page is loaded.
#include "testenv.h"
#include "thumbproject.h"
#include "thumbsalbum.h"
#include "thumbsfixture.h"
#include "webenginebrowser.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

namespace {
// For each <img> of the page shown: loaded with a picture in it.
QVariantList ImagesLoaded(QWebEngineView& view, const QString& page)
{
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    view.load(QUrl::fromLocalFile(page));
    if (!finished.wait(30000) || !finished.first().first().toBool())
        return { QStringLiteral("not loaded") };
    QVariantList result;
    bool answered = false;
    const QString script = QStringLiteral(
        "new Promise(r => { const all = Array.from(document.images);"
        " Promise.all(all.map(i => i.complete ? 0 : new Promise(d => { i.onload = d; i.onerror = d; })))"
        " .then(() => r(all.map(i => i.naturalWidth > 0))); })");
    // runJavaScript does not wait for promises: poll a global the script sets.
    view.page()->runJavaScript(QStringLiteral("window.__loaded = null; (") + script
        + QStringLiteral(").then(v => { window.__loaded = v; });"));
    QElapsedTimer clock;
    clock.start();
    while (!answered && clock.elapsed() < 30000) {
        QTest::qWait(50);
        view.page()->runJavaScript(QStringLiteral("window.__loaded"), [&](const QVariant& value) {
            if (!value.isNull() && value.isValid()) {
                result = value.toList();
                answered = true;
            }
        });
    }
    return result;
}
} // namespace

class TestThumbsWebView : public QObject {
    Q_OBJECT
private slots:
    void everyPictureOfTheAlbumIsShown()
    {
        QVERIFY(WebEngineAvailable());
        ScopedDialogSeam seam;
        const QString source = m_env.makeFolder("awkward");
        const QString dest = m_env.makeFolder("site") + "/web";
        const QStringList names { "A&B <1>.JPG", "café.png", "b c.jpg", "100%.bmp" };
        QStringList pictures;
        for (int i = 0; i < names.size(); ++i) {
            pictures << source + "/" + names[i];
            QVERIFY(WriteTestPicture(pictures.last(), 80 + i * 10, 40, i == 1 ? 5 : i == 3 ? 0 : 1));
        }
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        QVERIFY(form->OpenAlbumPictures(pictures));
        form->EdDest->setText(dest);
        form->CBSave->setCurrentIndex(4);
        QVERIFY(BuildAlbum(*form, "Holiday"));
        QVERIFY(DialogSeam::Boxes().isEmpty());
        TThumbProject project;
        QVERIFY(ReadProjectFile(ProjectFilePath(ProjectFolder(), "holiday"), project));

        // The view the programs show: made by the engine's module, loaded on demand.
        std::unique_ptr<TCppWebBrowser> browser(TWebEngineBrowser::Make(nullptr));
        QVERIFY(browser);
        auto* view = qobject_cast<QWebEngineView*>(static_cast<TWebEngineBrowser*>(browser.get())->View());
        QVERIFY(view);
        browser->resize(800, 600);
        browser->show();
        QCOMPARE(ImagesLoaded(*view, project.htmlName), QVariantList(names.size(), true));
        for (const QString& page : project.pages)
            QCOMPARE(ImagesLoaded(*view, page), QVariantList { true });
    }

private:
    TestEnvironment m_env;
};

MORVELL_TEST_MAIN_PREPARED(TestThumbsWebView, PrepareWebEngine)
#include "test_thumbs_webview.moc"
