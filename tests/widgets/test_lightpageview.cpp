// The light page view with pages from strangers: what lies outside its
// folder, is no plain file, is too large or too deeply nested to lay out is
// not shown, and a page's pictures stay within a pixel budget.
#include "lightwebbrowser.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <sys/stat.h>

namespace {
QByteArray NestedTables(int depth, const QByteArray& between = QByteArray())
{
    QByteArray html = "<html><body>";
    for (int i = 0; i < depth; ++i)
        html += "<table><tr><td>" + between;
    html += "x";
    for (int i = 0; i < depth; ++i)
        html += "</td></tr></table>";
    return html + "</body></html>";
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

class TestLightPageView : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_root;
    QString m_show; // the folder the view is held to
    QString m_elsewhere;

    QString ShowFile(const QString& name) const { return m_show + u'/' + name; }

    // Loads a page of the show folder; the text the view shows.
    QString Load(TLightWebBrowser& view, const QString& name)
    {
        QSignalSpy complete(&view, &TCppWebBrowser::DownloadComplete);
        view.Navigate(QUrl::fromLocalFile(ShowFile(name)).toString());
        return complete.wait(20000) ? view.View()->toPlainText() : QStringLiteral("(no DownloadComplete)");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_show = m_root.filePath("show");
        m_elsewhere = m_root.filePath("elsewhere");
        QVERIFY(QDir().mkpath(m_show) && QDir().mkpath(m_elsewhere));
        QVERIFY(Write(m_elsewhere + "/secret.htm", "<html><body>Secret</body></html>"));
    }

    // The shape of a page decides before any layout; tables count twice
    // per level, and a close hidden where the view would not see one does
    // not lower the count.
    void pageShape_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QString>("problem"); // a word of the reason; empty: shown
        QTest::newRow("plain page") << QByteArray("<html><body><h1>Trip</h1><p>text</p></body></html>") << "";
        QTest::newRow("tables side by side") << QByteArray("<table><tr><td>a</td></tr></table>").repeated(200) << "";
        QTest::newRow("nested to the limit") << NestedTables(TLightPageLimits::MaxTableNesting) << "";
        QTest::newRow("one level more") << NestedTables(TLightPageLimits::MaxTableNesting + 1) << "nested";
        QTest::newRow("3000 nested tables") << NestedTables(3000) << "nested";
        QTest::newRow("closes hidden in comments") << NestedTables(20, "<!-- </table></table> -->") << "nested";
        QTest::newRow("closes hidden in a quoted value")
            << NestedTables(20, "<a title='</table></table>'>q</a>") << "nested";
        QTest::newRow("closes hidden in style text") << NestedTables(20, "<style></table></table></style>") << "nested";
        QTest::newRow("open tags in capitals") << NestedTables(20).toUpper() << "nested";
        QTest::newRow("wide below a few levels")
            << NestedTables(3, QByteArray("<table><tr><td>y</td></tr></table>").repeated(500)) << "tables";
        QTest::newRow("a word that only starts like one") << QByteArray("<tablet><tr><td>").repeated(50) << "";
        QTest::newRow("too many tags") << QByteArray("<b>x</b>").repeated(TLightPageLimits::MaxTags + 1) << "tags";
    }
    void pageShape()
    {
        QFETCH(QByteArray, html);
        QFETCH(QString, problem);
        const QString found = LightPageProblem(QString::fromLatin1(html));
        if (problem.isEmpty())
            QVERIFY2(found.isEmpty(), qPrintable(found));
        else
            QVERIFY2(found.contains(problem), qPrintable(found));
    }

    // Pages that would crash the layout, read without end or come from
    // outside the folder are replaced by a message saying why.
    void hostilePagesAreNotShown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("3000 nested tables") << "nested.htm"
                                            << "nested";
        QTest::newRow("larger than the bound") << "large.htm"
                                               << "It is too large (262145 bytes; at most 256 KB).";
        QTest::newRow("link to a page elsewhere") << "outside.htm"
                                                  << "outside the folder";
        QTest::newRow("link to a device") << "device.htm"
                                          << "It is a device, not a file.";
        QTest::newRow("a fifo") << "fifo.htm"
                                << "It is a pipe, not a file.";
        QTest::newRow("a good page") << "good.htm"
                                     << "Welcome";
    }
    void hostilePagesAreNotShown()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QVERIFY(Write(ShowFile("nested.htm"), NestedTables(3000)));
        {
            QFile large(ShowFile("large.htm"));
            QVERIFY(large.open(QIODevice::WriteOnly));
            large.write("<html><body>Large</body></html>");
            QVERIFY(large.resize(TLightPageLimits::MaxPageBytes + 1));
        }
        QFile::remove(ShowFile("outside.htm"));
        QVERIFY(QFile::link(m_elsewhere + "/secret.htm", ShowFile("outside.htm")));
        QFile::remove(ShowFile("device.htm"));
        QVERIFY(QFile::link("/dev/zero", ShowFile("device.htm")));
        QFile::remove(ShowFile("fifo.htm"));
        QCOMPARE(::mkfifo(QFile::encodeName(ShowFile("fifo.htm")).constData(), 0600), 0);
        QVERIFY(Write(ShowFile("good.htm"), "<html><body><h1>Welcome</h1></body></html>"));

        TLightWebBrowser view;
        view.SetRootFolder(m_show);
        view.resize(800, 600);
        view.show();
        const QString text = Load(view, name);
        QVERIFY2(text.contains(shown), qPrintable(text));
        QVERIFY(!text.contains("Secret"));
        if (name != "good.htm")
            QVERIFY2(text.contains("The page cannot be displayed"), qPrintable(text));
    }

    // A page's pictures: only plain files inside the folder, each of a sane
    // size, and all of them together within the page's budget.
    void picturesStayInsideAndWithinBudget()
    {
        QImage small(8, 8, QImage::Format_RGB32);
        small.fill(Qt::red);
        QVERIFY(small.save(ShowFile("small.png")));
        QImage secret(8, 8, QImage::Format_RGB32);
        secret.fill(Qt::green);
        QVERIFY(secret.save(m_elsewhere + "/private.png"));
        QFile::remove(ShowFile("fifo.png"));
        QCOMPARE(::mkfifo(QFile::encodeName(ShowFile("fifo.png")).constData(), 0600), 0);
        QVERIFY(Write(ShowFile("broken.png"), "\x89PNG\r\n\x1a\n not really"));
        QFile::remove(ShowFile("linked.png"));
        QVERIFY(QFile::link(m_elsewhere + "/private.png", ShowFile("linked.png")));
        // 4 megapixels that compress to almost nothing.
        QImage big(2000, 2000, QImage::Format_RGB32);
        big.fill(Qt::blue);
        QVERIFY(big.save(ShowFile("big.png")));
        const int copies = 12;
        QByteArray html = "<html><body><p>Pictures</p><img src=\"small.png\"><img src=\"/dev/zero\">"
                          "<img src=\"fifo.png\"><img src=\"broken.png\"><img src=\"linked.png\"><img src=\""
            + QFile::encodeName(m_elsewhere) + "/private.png\">";
        for (int i = 0; i < copies; ++i)
            html += "<img src=\"big.png?" + QByteArray::number(i) + "\">";
        QVERIFY(Write(ShowFile("pictures.htm"), html + "</body></html>"));

        TLightWebBrowser view;
        view.SetRootFolder(m_show);
        QVERIFY(Load(view, "pictures.htm").contains("Pictures"));
        QTextDocument* document = view.View()->document();
        const QUrl base = QUrl::fromLocalFile(ShowFile("pictures.htm"));
        // A refused picture is the placeholder, never a null image: for a
        // null image the text engine would load the file by name itself.
        auto loaded = [&](const QString& src) {
            const QImage image
                = document->resource(QTextDocument::ImageResource, base.resolved(QUrl(src))).value<QImage>();
            return !image.isNull() && image != RefusedPicture();
        };
        // Laid out and painted as the user sees it: the pipe does not hang it
        // and the private picture does not show.
        view.resize(900, 700);
        view.show();
        const QImage shown = view.grab().toImage();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                QVERIFY2(shown.pixel(x, y) != qRgb(0, 255, 0), "a picture from outside the folder is shown");
        QVERIFY(loaded("small.png"));
        for (const QString& refused : { QStringLiteral("/dev/zero"), QStringLiteral("fifo.png"),
                 QStringLiteral("broken.png"), QStringLiteral("linked.png"), m_elsewhere + "/private.png" })
            QVERIFY2(!loaded(refused), qPrintable(refused));
        int bigLoaded = 0;
        for (int i = 0; i < copies; ++i)
            bigLoaded += loaded(QString("big.png?%1").arg(i)) ? 1 : 0;
        // The small picture came first.
        QCOMPARE(bigLoaded, int((TLightPageLimits::MaxPagePicturePixels - 8 * 8) / (2000 * 2000)));
    }

    // Without a root folder any plain local file is shown, as before.
    void withoutARootAnyPlainFileShows()
    {
        TLightWebBrowser view;
        QSignalSpy complete(&view, &TCppWebBrowser::DownloadComplete);
        view.Navigate(QUrl::fromLocalFile(m_elsewhere + "/secret.htm").toString());
        QVERIFY(complete.wait(20000));
        QVERIFY(view.View()->toPlainText().contains("Secret"));
    }
};

MORVELL_TEST_MAIN(TestLightPageView)
#include "test_lightpageview.moc"
