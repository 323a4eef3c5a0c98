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
#include "programstart.h"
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
    Command, // a viewer line "hh.exe <help file>::/<topic>", through StartProgram or RunHelpCommand
    Imaging, // ShowImagingHelp("\<help file>::/<topic>"), below the install folder
    Topic, // OpenHelpTopic(help file, topic)
    LauncherPage, // a page of "morvell.chm" beside the launcher (Contents, Tutorials, the forum item)
};

QString ProgramHelp(const char* rest)
{
    return QStringLiteral("hh.exe ") + ProgramFolder() + QLatin1String(rest);
}

// The help file and topic a call names, as "file::topic".
QString Reference(HelpCall call, const QString& text)
{
    if (call == HelpCall::LauncherPage)
        return QStringLiteral("morvell.chm::") + text;
    static const QRegularExpression named(QStringLiteral("([A-Za-z0-9_]+\\.chm)::/?([A-Za-z0-9_.]+\\.htm)"));
    const QRegularExpressionMatch match = named.match(text);
    return match.hasMatch() ? match.captured(1).toLower() + QStringLiteral("::") + match.captured(2) : text;
}

bool Open(HelpCall call, const QString& text)
{
    switch (call) {
    case HelpCall::Command:
        return StartProgram(text, false);
    case HelpCall::Imaging:
        ShowImagingHelp(text);
        return true;
    case HelpCall::Topic: {
        const QString file = text.section(QStringLiteral("::"), 0, 0);
        return OpenHelpTopic(file, text.section(QStringLiteral("::"), 1));
    }
    case HelpCall::LauncherPage:
        return OpenHelpTopic(QStringLiteral("morvell.chm"), text);
    }
    return false;
}

// Every help call of the suite, with the string it passes, program folder
// included as the program builds it.
struct CallSite {
    const char* name;
    HelpCall call;
    QString text;
};

QList<CallSite> CallSites()
{
    QList<CallSite> sites = {
        { "warp window", HelpCall::Command, ProgramHelp("morvell.chm::/warp.htm") },
        { "stitch window", HelpCall::Command, ProgramHelp("morvell.chm::/stitch.htm") },
        { "card window", HelpCall::Command, ProgramHelp("morvell.chm::/using_card.htm") },
        { "capture window", HelpCall::Command, ProgramHelp("morvell.chm::/capture.htm") },
        { "thumbnail window", HelpCall::Command, ProgramHelp("morvell.chm::/thumbnail.htm") },
        { "HTML information", HelpCall::Command, ProgramHelp("morvell.chm::/htmlopt.htm") },
        { "upload window", HelpCall::Command, ProgramHelp("morvell.chm::/upload_thumb.htm") },
        { "album", HelpCall::Command, ProgramHelp("morvell.chm::/managepics.htm") },
        { "album preferences", HelpCall::Command, QStringLiteral("hh.exe morvell.chm::/albumpref.htm") },
        { "new album options", HelpCall::Command, ProgramHelp("morvell.chm::/createalbum.htm") },
        { "album search", HelpCall::Command, ProgramHelp("picsearch.chm::/contents.htm") },
        { "launcher browser window", HelpCall::Command, LauncherBrowserCopy().helpCommand },
        { "designer", HelpCall::Command, ProgramHelp("morvell.chm::/what_you_can_do.htm") },
        { "player", HelpCall::Command, ProgramHelp("morvell.chm::/tutviewshow.htm") },
        { "screen-capture tool", HelpCall::Topic, QStringLiteral("morvell.chm::screenshots.htm") },
        { "imaging preferences", HelpCall::Imaging, QStringLiteral("\\capture.chm::/pref.htm") },
        { "crop", HelpCall::Imaging, QStringLiteral("\\capture.chm::/crop.htm") },
        { "print options", HelpCall::Imaging, QStringLiteral("\\capture.chm::/printing_options.htm") },
        { "rotate by an angle", HelpCall::Imaging, QStringLiteral("\\capture.chm::/orientation.htm") },
        { "image scale", HelpCall::Imaging, QStringLiteral("\\thumb.chm::/image_scale.htm") },
        { "tint", HelpCall::Imaging, QStringLiteral("\\morvell.chm::/tint.htm") },
        { "brightness", HelpCall::Imaging, QStringLiteral("\\morvell.chm::/brightness.htm") },
        { "contrast", HelpCall::Imaging, QStringLiteral("\\morvell.chm::/contrast.htm") },
        { "launcher contents", HelpCall::LauncherPage, QStringLiteral("morvell.htm") },
        { "launcher forum item", HelpCall::LauncherPage, QStringLiteral("gethelp.htm") },
    };
    for (const char* page : { "tutalbum.htm", "tutcapture.htm", "tutcreateshow.htm", "tutviewshow.htm",
             "tutthumb.htm", "tutscreenshot.htm", "tutstitch.htm", "tutprint.htm" })
        sites.append({ "launcher tutorial", HelpCall::LauncherPage, QLatin1String(page) });
    // "Tell me more" of each hint of the shipped tips file.
    QFile tips(ProgramFolder() + QStringLiteral("morvelltips.txt"));
    if (tips.open(QIODevice::ReadOnly)) {
        for (const QString& line : QString::fromUtf8(tips.readAll()).split(u'\n')) {
            if (line.startsWith(QLatin1String("Help Ref=")))
                sites.append({ "hint", HelpCall::Command, QStringLiteral("hh.exe ") + ProgramFolder() + line.mid(9).trimmed() });
        }
    }
    return sites;
}

// Every help reference written in the sources: "x.chm::/y.htm",
// OpenHelpTopic("x.chm", "y.htm"), and the launcher's own page names.
QSet<QString> SourceReferences()
{
    const QString root = QStringLiteral(MORVELL_SOURCE_DIR);
    static const QRegularExpression command(QStringLiteral("([A-Za-z0-9_]+\\.chm)::/([A-Za-z0-9_.]+\\.htm)"));
    static const QRegularExpression topic(
        QStringLiteral("OpenHelpTopic\\(QStringLiteral\\(\"([A-Za-z0-9_]+\\.chm)\"\\),\\s*QStringLiteral\\(\"([A-Za-z0-9_.]+\\.htm)\"\\)"));
    static const QRegularExpression launcherPage(QStringLiteral("\"([A-Za-z0-9_]+\\.htm)\""));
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
            for (const QRegularExpression* pattern : { &command, &topic }) {
                for (const QRegularExpressionMatch& match : pattern->globalMatch(text))
                    found.insert(match.captured(1).toLower() + QStringLiteral("::") + match.captured(2));
            }
            if (QFileInfo(path).path() == root + QStringLiteral("/launcher") && path.endsWith(QLatin1String(".cpp"))) {
                for (const QRegularExpressionMatch& match : launcherPage.globalMatch(text))
                    found.insert(QStringLiteral("morvell.chm::") + match.captured(1));
            }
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

std::unique_ptr<TForm1> MakeLauncher()
{
    FakeToolLog::Instance() = FakeToolLog();
    auto form = std::make_unique<TForm1>(FakeTools(), QStringList());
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
        QTest::addColumn<QString>("text");
        int row = 0;
        for (const CallSite& site : CallSites())
            QTest::addRow("%d %s: %s", ++row, site.name, qPrintable(Reference(site.call, site.text)))
                << int(site.call) << site.text;
    }
    void everyHelpCallOpensAShippedPage()
    {
        QFETCH(int, call);
        QFETCH(QString, text);
        QVERIFY(Open(HelpCall(call), text));
        QVERIFY2(DialogSeam::Boxes().isEmpty(), qPrintable(DialogSeam::Boxes().value(0).text));
        const QList<QUrl> opened = DialogSeam::OpenedUrls();
        QCOMPARE(opened.size(), 1);
        const QFileInfo page(opened[0].toLocalFile());
        QVERIFY(page.isFile());
        QVERIFY(page.canonicalFilePath().startsWith(QFileInfo(ProgramFolder()).canonicalFilePath() + u'/'));
        // The page is the topic asked for, not an index page in its place.
        QCOMPARE(page.fileName(), Reference(HelpCall(call), text).section(QStringLiteral("::"), 1));
    }

    // A help call added to the code without its row above (and its page)
    // fails here.
    void everyHelpReferenceInTheSourcesIsCovered()
    {
        QSet<QString> covered;
        for (const CallSite& site : CallSites())
            covered.insert(Reference(site.call, site.text));
        const QSet<QString> written = SourceReferences();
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
