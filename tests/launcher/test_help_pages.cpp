// The help the programs open: every help call of the suite finds its page in
// the built help folders, the pages link only to shipped pages and run no
// scripts, and the launcher's help items show their pages whether or not the
// desktop has a web browser.
#include "dialogs.h"
#include "faketools.h"
#include "help.h"
#include "hintform.h"
#include "imaginghelp.h"
#include "morvelldialogs.h"
#include "paths.h"
#include "text.h"
#include "regstore.h"
#include "testenv.h"

#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>

namespace {
// How a call site hands its help over.
enum class HelpCall {
    Program, // ShowHelp(topic): the help file beside the program, or in the folder the call names
    Imaging, // ShowImagingHelp(topic): the help file in the install folder
};

// The help file as the calls that name the program folder pass it.
QString Beside(const char* helpFile)
{
    return ProgramFolder() + QLatin1String(helpFile);
}

THelpTopic Topic(const QString& file, const char* page)
{
    return { file, QLatin1String(page) };
}

// The help file and page a call names, as "file::page".
QString Reference(const THelpTopic& topic)
{
    return ExtractFileName(topic.file).toLower() + QStringLiteral("::") + topic.page;
}

bool Open(HelpCall call, const THelpTopic& topic)
{
    switch (call) {
    case HelpCall::Program:
        return ShowHelp(topic);
    case HelpCall::Imaging:
        ShowImagingHelp(topic);
        return true;
    }
    return false;
}

// Every help call of the suite, with the topic it passes, program folder
// included where the program names it.
struct CallSite {
    const char* name;
    HelpCall call;
    THelpTopic topic;
};

QList<CallSite> CallSites()
{
    const QString morvell = QStringLiteral("morvell.chm");
    QList<CallSite> sites = {
        { "warp window", HelpCall::Program, Topic(morvell, "warp.htm") },
        { "stitch window", HelpCall::Program, Topic(morvell, "stitch.htm") },
        { "card window", HelpCall::Program, Topic(morvell, "using_card.htm") },
        { "capture window", HelpCall::Program, Topic(Beside("morvell.chm"), "capture.htm") },
        { "thumbnail window", HelpCall::Program, Topic(morvell, "thumbnail.htm") },
        { "HTML information", HelpCall::Program, Topic(morvell, "htmlopt.htm") },
        { "upload window", HelpCall::Program, Topic(Beside("morvell.chm"), "upload_thumb.htm") },
        { "album", HelpCall::Program, Topic(Beside("morvell.chm"), "managepics.htm") },
        { "album preferences", HelpCall::Program, Topic(morvell, "albumpref.htm") },
        { "new album options", HelpCall::Program, Topic(Beside("morvell.chm"), "createalbum.htm") },
        { "album search", HelpCall::Program, Topic(QStringLiteral("picsearch.chm"), "contents.htm") },
        { "launcher browser window", HelpCall::Program, LauncherBrowserCopy().help },
        { "designer", HelpCall::Program, Topic(Beside("morvell.chm"), "what_you_can_do.htm") },
        { "player", HelpCall::Program, Topic(morvell, "tutviewshow.htm") },
        { "screen-capture tool", HelpCall::Program, Topic(morvell, "screenshots.htm") },
        { "imaging preferences", HelpCall::Imaging, Topic(QStringLiteral("capture.chm"), "pref.htm") },
        { "crop", HelpCall::Imaging, Topic(QStringLiteral("capture.chm"), "crop.htm") },
        { "print options", HelpCall::Imaging, Topic(QStringLiteral("capture.chm"), "printing_options.htm") },
        { "rotate by an angle", HelpCall::Imaging, Topic(QStringLiteral("capture.chm"), "orientation.htm") },
        { "image scale", HelpCall::Imaging, Topic(QStringLiteral("thumb.chm"), "image_scale.htm") },
        { "tint", HelpCall::Imaging, Topic(morvell, "tint.htm") },
        { "brightness", HelpCall::Imaging, Topic(morvell, "brightness.htm") },
        { "contrast", HelpCall::Imaging, Topic(morvell, "contrast.htm") },
        { "launcher contents", HelpCall::Program, Topic(morvell, "morvell.htm") },
        { "launcher forum item", HelpCall::Program, Topic(morvell, "gethelp.htm") },
    };
    for (const char* page : { "tutalbum.htm", "tutcapture.htm", "tutcreateshow.htm", "tutviewshow.htm",
             "tutthumb.htm", "tutscreenshot.htm", "tutstitch.htm", "tutprint.htm" })
        sites.append({ "launcher tutorial", HelpCall::Program, Topic(morvell, page) });
    // "Tell me more" of each hint of the shipped tips file.
    QFile tips(ProgramFolder() + QStringLiteral("morvelltips.txt"));
    if (tips.open(QIODevice::ReadOnly)) {
        for (const QString& line : QString::fromUtf8(tips.readAll()).split(u'\n')) {
            if (line.startsWith(QLatin1String("Help Ref=")))
                sites.append({ "hint", HelpCall::Program, HelpTopicFromReference(line.mid(9)) });
        }
    }
    return sites;
}

// Source text without its // comments (which may quote the stored forms).
QString WithoutComments(const QString& text)
{
    static const QRegularExpression comment(QStringLiteral("//[^\n]*"));
    return QString(text).remove(comment);
}

// Every help topic written in the sources: a help file named next to its
// page ("x.chm", "y.htm") and the launcher's own page names. Code that still
// builds a help viewer line lands in legacy.
QSet<QString> SourceReferences(QStringList* legacy)
{
    const QString root = QStringLiteral(MORVELL_SOURCE_DIR);
    static const QRegularExpression topic(
        QStringLiteral("\"([A-Za-z0-9_]+\\.chm)\"\\)?,\\s*(?:QStringLiteral\\()?\"([A-Za-z0-9_./]+\\.htm)\""));
    static const QRegularExpression launcherPage(QStringLiteral("\"([A-Za-z0-9_]+\\.htm)\""));
    static const QRegularExpression commandLine(
        QStringLiteral("hh\\.exe|\\.chm::"), QRegularExpression::CaseInsensitiveOption);
    QSet<QString> found;
    for (const char* folder : { "platform", "bits", "imaging", "designer", "player", "launcher", "saver", "snapgrab" }) {
        QDirIterator it(root + u'/' + QLatin1String(folder), { "*.cpp", "*.h", "*.txt" }, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch& match : topic.globalMatch(text))
                found.insert(match.captured(1).toLower() + QStringLiteral("::") + match.captured(2));
            if (QFileInfo(path).path() == root + QStringLiteral("/launcher") && path.endsWith(QLatin1String(".cpp"))) {
                for (const QRegularExpressionMatch& match : launcherPage.globalMatch(text))
                    found.insert(QStringLiteral("morvell.chm::") + match.captured(1));
            }
            // Only the help module reads the stored "file::page" form.
            const bool helpModule = path.startsWith(root + QStringLiteral("/platform/widgets/help."));
            if (!helpModule && !path.endsWith(QLatin1String(".txt")) && WithoutComments(text).contains(commandLine))
                legacy->append(path.mid(root.size() + 1));
        }
    }
    return found;
}

// The folders of help pages that ship beside the programs.
QStringList HelpFolders()
{
    return { ProgramFolder() + QStringLiteral("morvell.chm"), ProgramFolder() + QStringLiteral("capture.chm"),
        ProgramFolder() + QStringLiteral("thumb.chm"), ProgramFolder() + QStringLiteral("picsearch.chm") };
}

std::unique_ptr<TLauncherWindow> MakeLauncher()
{
    FakeToolLog::Instance() = FakeToolLog();
    auto form = std::make_unique<TLauncherWindow>(FakeTools(), QStringList());
    form->resize(1000, 700);
    return form;
}

// The address the next browser window shows ("" when none opens).
struct BrowserWatch {
    QString address;
    void Arm()
    {
        DialogSeam::QueueModalHandler([this](QDialog& dialog) {
            if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("EdUrl")))
                address = edit->text();
        });
    }
};

QString PageUrl(const char* page)
{
    return QUrl::fromLocalFile(ProgramFolder() + QStringLiteral("morvell.chm/") + QLatin1String(page)).toString();
}
} // namespace

class TestHelpPages : public QObject {
    Q_OBJECT
    TestEnvironment m_env;

private slots:
    void init()
    {
        DialogSeam::Reset();
        DialogSeam::Enable();
        // No hint of the day at start: it would take the browser window's answer.
        TRegIniFile(QStringLiteral("Software\\Quorbin\\Morvell")).WriteString(QString(), "Show hint", "0");
    }
    void cleanup()
    {
        DialogSeam::Disable();
        DialogSeam::Reset();
    }

    void everyHelpCallOpensAShippedPage_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("page");
        int row = 0;
        for (const CallSite& site : CallSites())
            QTest::addRow("%d %s: %s", ++row, site.name, qPrintable(Reference(site.topic)))
                << int(site.call) << site.topic.file << site.topic.page;
    }
    void everyHelpCallOpensAShippedPage()
    {
        QFETCH(int, call);
        QFETCH(QString, file);
        QFETCH(QString, page);
        QVERIFY(Open(HelpCall(call), { file, page }));
        QVERIFY2(DialogSeam::Boxes().isEmpty(), qPrintable(DialogSeam::Boxes().value(0).text));
        const QList<QUrl> opened = DialogSeam::OpenedUrls();
        QCOMPARE(opened.size(), 1);
        const QFileInfo shown(opened[0].toLocalFile());
        QVERIFY(shown.isFile());
        QVERIFY(shown.canonicalFilePath().startsWith(QFileInfo(ProgramFolder()).canonicalFilePath() + u'/'));
        // The page is the topic asked for, not an index page in its place.
        QCOMPARE(shown.fileName(), page);
    }

    // A help call added to the code without its row above (and its page)
    // fails here, and so does one that builds a help viewer line, which
    // opens nothing.
    void everyHelpReferenceInTheSourcesIsCovered()
    {
        QSet<QString> covered;
        for (const CallSite& site : CallSites())
            covered.insert(Reference(site.topic));
        QStringList legacy;
        const QSet<QString> written = SourceReferences(&legacy);
        QVERIFY2(legacy.isEmpty(), qPrintable(QStringLiteral("help viewer lines in ") + legacy.join(u' ')));
        QVERIFY(written.size() > 20);
        QStringList missing;
        for (const QString& reference : written) {
            if (!covered.contains(reference))
                missing.append(reference);
        }
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    // Plain pages: every link and picture is a shipped file, nothing runs.
    void helpPagesArePlainAndLinkOnlyToShippedPages()
    {
        static const QRegularExpression reference(QStringLiteral("(?:href|src)\\s*=\\s*\"([^\"]*)\""),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression handler(QStringLiteral("<[^>]*\\son[a-z]+\\s*="),
            QRegularExpression::CaseInsensitiveOption);
        int pages = 0;
        QStringList faults;
        for (const QString& folder : HelpFolders()) {
            QVERIFY2(QFileInfo(folder + QStringLiteral("/index.htm")).isFile(), qPrintable(folder));
            QDirIterator it(folder, { "*.htm" }, QDir::Files);
            while (it.hasNext()) {
                const QString path = it.next();
                ++pages;
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(file.readAll());
                if (text.contains(QLatin1String("<script"), Qt::CaseInsensitive) || text.contains(handler))
                    faults << path + QStringLiteral(": a script");
                if (!text.contains(QLatin1String("<title>")) || !text.contains(QLatin1String("charset=\"utf-8\"")))
                    faults << path + QStringLiteral(": no title or character set");
                for (const QRegularExpressionMatch& match : reference.globalMatch(text)) {
                    const QString target = match.captured(1).section(u'#', 0, 0);
                    if (target.isEmpty())
                        continue;
                    if (QUrl(target).scheme().size() > 1 || !QFileInfo(QFileInfo(path).dir(), target).isFile())
                        faults << path + QStringLiteral(": ") + match.captured(1);
                }
            }
        }
        QVERIFY(pages > 30);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The launcher's help items through the real menu and button.
    void contentsWithoutDesktopBrowserShowsInTheBrowserWindow()
    {
        DialogSeam::SetDesktopHasBrowser(false);
        auto form = MakeLauncher();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        BrowserWatch browser;
        browser.Arm();
        QMenuBar* bar = form->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form->Help1->menuAction()).center());
        QTRY_VERIFY(form->Help1->isVisible());
        QTest::mouseClick(form->Help1, Qt::LeftButton, {}, form->Help1->actionGeometry(form->Contents1).center());
        QTRY_COMPARE(browser.address, PageUrl("morvell.htm"));
        QVERIFY(DialogSeam::OpenedUrls().isEmpty());
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    void forumButtonOpensWhereToFindHelp_data()
    {
        QTest::addColumn<bool>("desktopBrowser");
        QTest::newRow("desktop browser") << true;
        QTest::newRow("no desktop browser") << false;
    }
    void forumButtonOpensWhereToFindHelp()
    {
        QFETCH(bool, desktopBrowser);
        DialogSeam::SetDesktopHasBrowser(desktopBrowser);
        auto form = MakeLauncher();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        BrowserWatch browser;
        browser.Arm();
        QTest::mouseClick(form->SpeedForum, Qt::LeftButton);
        QVERIFY(DialogSeam::Boxes().isEmpty());
        if (desktopBrowser) {
            QCOMPARE(DialogSeam::OpenedUrls(), QList<QUrl> { QUrl(PageUrl("gethelp.htm")) });
        } else {
            QVERIFY(DialogSeam::OpenedUrls().isEmpty());
            QCOMPARE(browser.address, PageUrl("gethelp.htm"));
        }
    }

    void tellMeMoreWithoutDesktopBrowserShowsInTheBrowserWindow()
    {
        DialogSeam::SetDesktopHasBrowser(false);
        auto form = MakeLauncher();
        BrowserWatch browser;
        QString helpRef;
        DialogSeam::QueueModalHandler([&browser, &helpRef](QDialog& dialog) {
            auto& hint = static_cast<THintForm&>(dialog);
            helpRef = hint.HelpRef();
            browser.Arm();
            QTest::mouseClick(hint.ToolMoreHelp, Qt::LeftButton);
        });
        form->Hint1->trigger();
        QVERIFY(helpRef.startsWith(QLatin1String("morvell.chm::/")));
        QCOMPARE(browser.address, PageUrl(qPrintable(helpRef.mid(14))));
        QVERIFY(DialogSeam::OpenedUrls().isEmpty());
    }
};

MORVELL_TEST_MAIN(TestHelpPages)
#include "test_help_pages.moc"
