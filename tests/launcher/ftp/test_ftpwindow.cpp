// The upload window against a real FTP server on loopback, with passwords in
// a real secret service (GNOME Keyring on a private bus).
#include "dialogs.h"
#include "ftpsites.h"
#include "ftpwindowfixture.h"
#include "regstore.h"
#include "listingparser.h"
#include "secretstore.h"
#include "thumbproject.h"
#include "testenv.h"
#include "ftpupload.h"
#include "newfolderdialog.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QStatusBar>
#include <QListWidget>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString User = "web";
const QString Password = "Pw-0f-the-site";

QStringList Names(const QListWidget& list)
{
    QStringList names;
    for (int row = 0; row < list.count(); ++row)
        names << list.item(row)->text();
    return names;
}

QStringList Captions(const QTreeWidget& view)
{
    QStringList names;
    for (int row = 0; row < view.topLevelItemCount(); ++row)
        names << view.topLevelItem(row)->text(0);
    return names;
}

// Every file below a folder, relative, sorted.
QStringList Tree(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QByteArray SettingsFileBytes()
{
    QByteArray all;
    QDirIterator it(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all += ReadWholeFile(it.next());
    return all;
}

} // namespace

class TestFtpWindow : public QObject {
    Q_OBJECT
    TestEnvironment m_env;
    std::unique_ptr<PrivateSecretBus> m_bus;
    std::unique_ptr<FtpTestServer> m_server;

    QString home() const { return m_server->home(); }

    // Connects and waits until the root is listed.
    void connectWindow(TFtpWindow& window, const QString& password = Password)
    {
        TypeLogin(window, m_server->hostText(), User, password);
        window.ActConnect->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(window.Client().IsConnected() && Idle(window), 30000);
        QCOMPARE(window.EdCurrent->text(), QString("/"));
    }
    // Connects to a misbehaving server and waits until its folder is listed.
    void connectAndList(TFtpWindow& window, const HostileFtpServer& server)
    {
        TypeLogin(window, server.hostText(), User, Password);
        window.ActConnect->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(window.Client().IsConnected() && Idle(window) && window.LV1->topLevelItemCount() > 0,
                                 30000);
    }
    void upload(TFtpWindow& window, const QString& summary)
    {
        QVERIFY(window.ActUpload->isEnabled());
        window.ActUpload->trigger();
        QVERIFY(!window.ActUpload->isEnabled()); // commands wait while it runs
        QVERIFY(!window.ActConnect->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(window.TraceLines().contains(summary) && Idle(window), 60000);
    }

private slots:
    void initTestCase()
    {
        m_bus = std::make_unique<PrivateSecretBus>(true);
        QVERIFY2(m_bus->running(), qPrintable(m_bus->errorText()));
        m_server = std::make_unique<FtpTestServer>(m_env.makeFolder("ftphome"), User, Password);
        QVERIFY2(m_server->running(), qPrintable(m_server->errorText()));
    }
    void cleanupTestCase()
    {
        m_server.reset();
        m_bus.reset();
    }
    void init()
    {
        QDir(home()).removeRecursively();
        QDir().mkpath(home());
        TRegistry().DeleteKey("\\" + FtpSitesKey);
        for (const QString& host : { m_server->hostText(), QString("localhost:%1").arg(m_server->port()) })
            SecretStore::Remove(FtpSiteSecret(host, User));
    }

    void startsEmptyAndDisabled()
    {
        auto window = OpenWindow();
        QCOMPARE(window->windowTitle(), QString("Morvell! Ftp client"));
        QVERIFY(window->EdUser->text().isEmpty());
        QVERIFY(window->EdPassword->text().isEmpty());
        QCOMPARE(window->EdPassword->echoMode(), QLineEdit::Password);
        QCOMPARE(window->EdHost->count(), 0);
        QVERIFY(!window->ActUpload->isEnabled());
        QVERIFY(!window->ActNewFolder->isEnabled());
        for (const char* name : { "ToolConnect", "ToolDisconnect", "ToolCreateFolder", "ToolUpload", "ToolHelp", "ToolButton1" })
            QVERIFY2(window->findChild<QToolButton*>(name), name);

        // Help opens the upload topic of the launcher's help (or says it is missing).
        ScopedDialogSeam seam;
        window->ActHelp->trigger();
        const bool opened = !DialogSeam::OpenedUrls().isEmpty()
            && DialogSeam::OpenedUrls()[0].toString().endsWith("upload_thumb.htm");
        const bool told = !DialogSeam::Boxes().isEmpty() && DialogSeam::Boxes()[0].text.contains("morvell");
        QVERIFY(opened || told);
    }

    // The login is traced with the password masked; the site is saved with
    // its user name in the settings and its password in the secret store.
    void connectTracesAndSavesTheSite()
    {
        ScopedDialogSeam seam;
        WriteWholeFile(home() + "/old/keep.txt", "x");
        WriteWholeFile(home() + "/index.html", "x");
        auto window = OpenWindow();
        connectWindow(*window);
        const QStringList trace = window->TraceLines();
        QVERIFY(trace.contains("> PASS ****"));
        QVERIFY(trace.contains("Current directory is: /              Remote system is UNIX Type: L8"));
        for (const QString& line : trace)
            QVERIFY2(!line.contains(Password), qPrintable(line));
        QCOMPARE(Captions(*window->LV1), QStringList({ "old", "index.html" }));
        QVERIFY(window->ActUpload->isEnabled());
        QVERIFY(window->ActNewFolder->isEnabled());

        QCOMPARE(ListFtpSites(), QStringList { m_server->hostText() });
        QCOMPARE(ReadFtpSiteUser(m_server->hostText()), User);
        QTRY_COMPARE(SecretStore::Lookup(FtpSiteSecret(m_server->hostText(), User)).password, Password);
        // The dates of the listing are shown whole.
        QVERIFY(window->LV1->topLevelItemCount() > 0);
        QVERIFY(window->LV1->columnWidth(2) >= static_cast<QAbstractItemView*>(window->LV1)->sizeHintForColumn(2));
        for (const QString& line : trace)
            QVERIFY2(!line.startsWith("* "), qPrintable(line));
        QVERIFY(!SettingsFileBytes().contains(Password.toUtf8()));

        window->ActConnect->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].text, QString("You are already connected"));
        QCOMPARE(DialogSeam::Boxes()[0].caption, QString("QBSFTP"));

        window->ActDisconnect->trigger();
        QTRY_VERIFY(!window->Client().IsConnected());
        QVERIFY(window->EdCurrent->text().isEmpty());
        QCOMPARE(window->LV1->topLevelItemCount(), 0);
        QVERIFY(!window->ActUpload->isEnabled());
    }

    // Three pictures arrive byte for byte in the right folders; a second
    // upload goes to the same places, nesting nothing.
    void uploadsAProjectTwice()
    {
        const MadeProject project = MakeProject(m_env.makeFolder("three"), 3);
        auto window = OpenWindow(project.file);
        QCOMPARE(Names(*window->LBFiles).size(), 10);
        QCOMPARE(window->LBFiles->currentRow(), 0);
        connectWindow(*window);

        upload(*window, "10 uploaded, 0 failed");
        QCOMPARE(window->LBFiles->count(), 0);
        QCOMPARE(window->EdCurrent->text(), QString("/"));
        for (const QString& path : project.first)
            QCOMPARE(ReadWholeFile(home() + "/" + QFileInfo(path).fileName()), ReadWholeFile(path));
        for (const QString& path : project.second)
            QCOMPARE(ReadWholeFile(home() + "/pictures/" + QFileInfo(path).fileName()), ReadWholeFile(path));
        const QStringList once = Tree(home());
        QCOMPARE(once.size(), 11);

        upload(*window, "10 uploaded, 0 failed");
        QCOMPARE(Tree(home()), once);
        QCOMPARE(window->EdCurrent->text(), QString("/"));
        QVERIFY(Captions(*window->LV1).contains("pictures"));
    }

    // A file that cannot be read stays listed, alone, and is counted.
    void aMissingFileStaysListed()
    {
        MadeProject project = MakeProject(m_env.makeFolder("missing"), 2);
        QVERIFY(QFile::remove(project.first[1]));
        auto window = OpenWindow(project.file);
        connectWindow(*window);
        upload(*window, "6 uploaded, 1 failed");
        QCOMPARE(Names(*window->LBFiles), QStringList { "tn_pic0.jpg" });
        bool traced = false;
        for (const QString& line : window->TraceLines())
            traced = traced || line.startsWith("Error uploading " + project.first[1] + " - ");
        QVERIFY(traced);
        QVERIFY(QFileInfo::exists(home() + "/pictures/pic1.html"));
    }

    // A project may send only the files the thumbnail window wrote for its
    // album: one that names the home folder's keys lists none of them,
    // names each in a box and the trace, and nothing of them reaches the
    // server. Neither does a page the build did not write beside its album
    // (the album's folder is remembered, as older builds did), nor a
    // stranger's archive in Downloads that brings a record of its own.
    // HOME and WEB stand for the user's home and the album's folder.
    void aProjectCannotSendPrivateFiles_data()
    {
        QTest::addColumn<QString>("htmlName"); // empty: the album's own
        QTest::addColumn<QStringList>("added"); // lines added to [Pictures]
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("refused");
        QTest::newRow("a page in the keys' folder")
            << "HOME/.ssh/keys.html" << QStringList { "HOME/.ssh/id_rsa" } << QStringList()
            << QStringList { "HOME/.ssh/keys.html", "HOME/.ssh/id_rsa" };
        QTest::newRow("a page of the home folder")
            << "HOME/index.html" << QStringList { "HOME/.ssh/id_rsa", "HOME/notes.txt" } << QStringList()
            << QStringList { "HOME/index.html", "HOME/.ssh/id_rsa", "HOME/notes.txt" };
        QTest::newRow("the album with keys and a stray file added")
            << "" << QStringList { "HOME/.ssh/id_rsa", "WEB/pictures/notes.txt" }
            << QStringList { "holiday.html", "tn_pic0.jpg", "pic0.jpg", "pic0.html" }
            << QStringList { "HOME/.ssh/id_rsa", "WEB/pictures/notes.txt" };
        QTest::newRow("another page in the album's folder")
            << "WEB/other.html" << QStringList { "WEB/private-photo.jpg" } << QStringList()
            << QStringList { "WEB/other.html", "WEB/private-photo.jpg" };
        QTest::newRow("a stranger's record in Downloads")
            << "HOME/Downloads/evil2.html" << QStringList { "HOME/Downloads/passport.pdf" } << QStringList()
            << QStringList { "HOME/Downloads/evil2.html", "HOME/Downloads/passport.pdf" };
    }
    void aProjectCannotSendPrivateFiles()
    {
        QFETCH(QString, htmlName);
        QFETCH(QStringList, added);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, refused);
        ScopedDialogSeam seam;
        const QString userHome = QDir::homePath();
        QVERIFY(WriteWholeFile(userHome + "/.ssh/id_rsa", "PRIVATE KEY"));
        QVERIFY(WriteWholeFile(userHome + "/.ssh/keys.html", "<html>"));
        QVERIFY(WriteWholeFile(userHome + "/index.html", "<html>"));
        QVERIFY(WriteWholeFile(userHome + "/notes.txt", "private"));
        MadeProject project = MakeProject(m_env.makeFolder("private"), 1);
        QVERIFY(WriteWholeFile(project.webFolder + "/pictures/notes.txt", "private"));
        QVERIFY(WriteWholeFile(project.webFolder + "/other.html", "<html>"));
        QVERIFY(WriteWholeFile(project.webFolder + "/private-photo.jpg", "private"));
        RememberAlbumFolder(project.webFolder);
        QVERIFY(WriteWholeFile(userHome + "/Downloads/evil2.html", "<html>"));
        QVERIFY(WriteWholeFile(userHome + "/Downloads/passport.pdf", "private"));
        QVERIFY(WriteWholeFile(userHome + "/Downloads/" + AlbumRecordName,
            "Morvell web album\r\nIndex=evil2.html\r\nFile=evil2.html\r\nFile=passport.pdf\r\n"));
        const auto place = [&](QString path) { return path.replace("HOME", userHome).replace("WEB", project.webFolder); };
        QByteArray text = ReadWholeFile(project.file);
        if (!htmlName.isEmpty())
            text.replace(project.first[0].toUtf8(), place(htmlName).toUtf8());
        for (int i = 0; i < added.size(); ++i)
            text.replace("[PicHTML]", QString("Picture%1=%2\r\n[PicHTML]").arg(9 + i).arg(place(added[i])).toUtf8());
        QVERIFY(WriteWholeFile(project.file, text));

        auto window = OpenWindow(project.file);
        QCOMPARE(Names(*window->LBFiles), listed);
        QTRY_COMPARE(DialogSeam::Boxes().size(), 1);
        const ShownBox box = DialogSeam::Boxes()[0];
        QCOMPARE(box.caption, QString("QBSFTP"));
        for (const QString& path : refused) {
            QVERIFY2(box.text.contains(place(path)), qPrintable(box.text));
            QVERIFY(!window->TraceLines().filter("Refused " + place(path) + " - ").isEmpty());
        }

        connectWindow(*window);
        window->ActUpload->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(Idle(*window) && !window->TraceLines().filter(QRegularExpression("^\\d+ uploaded|^Nothing to upload")).isEmpty(), 60000);
        QStringList sent;
        for (const QString& file : Tree(home()))
            if (!QFileInfo(home() + "/" + file).isDir())
                sent << QFileInfo(file).fileName();
        sent.sort();
        listed.sort();
        QCOMPARE(sent, listed);
        QCOMPARE(window->LBFiles->count(), 0);
    }

    // The pictures go into "pictures" or nowhere: where the server holds a
    // file of that name, the pictures and pages are not sent, count as
    // failed, stay listed, and the server's own files keep their bytes.
    void picturesGoNowhereButTheirFolder()
    {
        ScopedDialogSeam seam;
        QVERIFY(WriteWholeFile(home() + "/pictures", "a file, not a folder"));
        QVERIFY(WriteWholeFile(home() + "/pic0.jpg", "the server's own"));
        const MadeProject project = MakeProject(m_env.makeFolder("nofolder"), 2);
        auto window = OpenWindow(project.file);
        connectWindow(*window);
        upload(*window, "3 uploaded, 4 failed");
        QCOMPARE(ReadWholeFile(home() + "/pic0.jpg"), QByteArray("the server's own"));
        QCOMPARE(Tree(home()), QStringList({ "holiday.html", "pic0.jpg", "pictures", "tn_pic0.jpg", "tn_pic1.jpg" }));
        QCOMPARE(Names(*window->LBFiles), QStringList({ "pic0.jpg", "pic1.jpg", "pic0.html", "pic1.html" }));
        QVERIFY2(window->StatusBar1->currentMessage().contains("\"pictures\" could not be entered"),
                 qPrintable(window->StatusBar1->currentMessage()));
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Boxes()[0].text.contains("were not sent"));
        QCOMPARE(window->EdCurrent->text(), QString("/"));
    }

    // A folder of 20,003 entries lists the first ones, says how many there
    // are, and is listed once more only when the upload ends.
    void aLongListingIsBoundedAndNotFetchedPerBatch()
    {
        HostileFtpServer server("big-list");
        QVERIFY2(server.running(), qPrintable(server.errorText()));
        const MadeProject project = MakeProject(m_env.makeFolder("biglist"), 1);
        auto window = OpenWindow(project.file);
        connectAndList(*window, server);
        QCOMPARE(window->LV1->topLevelItemCount(), ListedEntryLimit);
        QCOMPARE(window->LV1->topLevelItem(0)->text(0), QString("good0.jpg"));
        QCOMPARE(window->LV1->topLevelItem(ListedEntryLimit - 1)->text(0),
                 QString("file%1.jpg").arg(ListedEntryLimit - 4, 6, 10, QChar('0')));
        QVERIFY(window->TraceLines().contains(
            QString("The folder holds 20003 entries; only the first %1 are listed").arg(ListedEntryLimit)));
        QCOMPARE(server.log().count("<- LIST"), 1);
        upload(*window, "4 uploaded, 0 failed");
        QCOMPARE(server.log().count("<- LIST"), 2);
        QCOMPARE(window->LV1->topLevelItemCount(), ListedEntryLimit);
    }

    // The project is read once: showing the window again queues nothing twice.
    void theProjectIsLoadedOnce()
    {
        const MadeProject project = MakeProject(m_env.makeFolder("once"), 1);
        auto window = OpenWindow(project.file);
        QCOMPARE(window->LBFiles->count(), 4);
        window->hide();
        window->show();
        QCOMPARE(window->LBFiles->count(), 4);
        QCOMPARE(window->FirstUploadList.size(), 2);
    }

    void twoSavedSitesWithTheirCredentials()
    {
        const QString second = QString("localhost:%1").arg(m_server->port());
        QVERIFY(SaveFtpSiteUser(m_server->hostText(), User));
        QCOMPARE(SecretStore::Store(FtpSiteSecret(m_server->hostText(), User), "a", Password), SecretStatus::Ok);
        QVERIFY(SaveFtpSiteUser(second, "other"));
        QCOMPARE(SecretStore::Store(FtpSiteSecret(second, "other"), "b", "other pw"), SecretStatus::Ok);

        auto window = OpenWindow();
        QCOMPARE(window->EdHost->count(), 2);
        QCOMPARE(window->EdHost->currentText(), m_server->hostText());
        QCOMPARE(window->EdUser->text(), User);
        QTRY_COMPARE(window->EdPassword->text(), Password);

        window->EdHost->setCurrentIndex(1);
        QCOMPARE(window->EdHost->currentText(), second);
        QCOMPARE(window->EdUser->text(), QString("other"));
        QTRY_COMPARE(window->EdPassword->text(), QString("other pw"));

        window->EdHost->setEditText("ftp.nowhere");
        QVERIFY(window->EdUser->text().isEmpty());
        QVERIFY(window->EdPassword->text().isEmpty());
        window->EdHost->setEditText(m_server->hostText());
        QTRY_COMPARE(window->EdPassword->text(), Password);

        // A password typed before the store answers is the one that stays.
        QSignalSpy looked(window.get(), &TFtpWindow::PasswordLookedUp);
        window->EdHost->setCurrentIndex(1);
        QTest::keyClicks(window->EdPassword, "typed");
        QVERIFY(looked.wait(10000));
        QCOMPARE(window->EdPassword->text(), QString("typed"));
        SecretStore::Remove(FtpSiteSecret(second, "other"));
    }

    // A refused login says so and keeps what was saved before; a site whose
    // login never worked is not saved.
    void aWrongPasswordKeepsTheSavedOne()
    {
        {
            ScopedDialogSeam seam;
            auto window = OpenWindow();
            TypeLogin(*window, m_server->hostText(), User, "wrong");
            window->ActConnect->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(Idle(*window) && !DialogSeam::Boxes().isEmpty(), 30000);
            QVERIFY(ListFtpSites().isEmpty());
        }
        {
            auto window = OpenWindow();
            QSignalSpy stored(window.get(), &TFtpWindow::PasswordStored);
            connectWindow(*window);
            QVERIFY(stored.count() > 0 || stored.wait(10000));
        }
        ScopedDialogSeam seam;
        auto window = OpenWindow();
        QTRY_COMPARE(window->EdPassword->text(), Password); // loaded with the chosen site
        window->EdPassword->setText("wrong");
        window->ActConnect->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(Idle(*window) && !DialogSeam::Boxes().isEmpty(), 30000);
        QVERIFY(!window->Client().IsConnected());
        QCOMPARE(DialogSeam::Boxes()[0].caption, QString("QBSFTP"));
        QCOMPARE(DialogSeam::Boxes()[0].icon, BoxIcon::Error);
        QVERIFY(DialogSeam::Boxes()[0].text.startsWith("Either your username or password was rejected."));
        QCOMPARE(SecretStore::Lookup(FtpSiteSecret(m_server->hostText(), User)).password, Password);
    }

    void aClosedPortIsTracedNotSaved()
    {
        ScopedDialogSeam seam;
        auto window = OpenWindow();
        const QString host = QString("127.0.0.1:%1").arg(ClosedLoopbackPort());
        TypeLogin(*window, host, User, Password);
        window->ActConnect->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(Idle(*window) && window->TraceLines().filter("Connect failed").size() == 1, 30000);
        QVERIFY(window->TraceLines().filter("Connect failed")[0].contains("onnect"));
        QVERIFY(DialogSeam::Boxes().isEmpty());
        QVERIFY(!window->Client().IsConnected());
        QVERIFY(ListFtpSites().isEmpty());
    }

    void aHostThatIsNoHostIsRefused()
    {
        ScopedDialogSeam seam;
        auto window = OpenWindow();
        TypeLogin(*window, "web@127.0.0.1/x", User, Password);
        window->ActConnect->trigger();
        QTRY_VERIFY(Idle(*window));
        QVERIFY(!window->Client().IsConnected());
        QVERIFY(window->TraceLines().filter("holds characters a host name cannot hold").size() == 1);
        QVERIFY(ListFtpSites().isEmpty());
    }

    // New folder asks about the blank, makes the folder; the window enters
    // it on a double click and leaves it by the parent button.
    void newFolderAndBrowsing()
    {
        ScopedDialogSeam seam;
        auto window = OpenWindow();
        connectWindow(*window);
        DialogSeam::QueueAnswer(IDYES);
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            auto& form = static_cast<TNewFolderDialog&>(dialog);
            QCOMPARE(form.windowTitle(), QString("Create new folder"));
            form.EdFolderName->setText("my pics");
            form.ToolOkClick();
        });
        window->ActNewFolder->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Boxes()[0].text.startsWith("Your folder name contains characters which are non alpha"));
        QTRY_VERIFY_WITH_TIMEOUT(Captions(*window->LV1).contains("my pics") && Idle(*window), 30000);
        QVERIFY(QFileInfo(home() + "/my pics").isDir());

        const QList<QTreeWidgetItem*> found = window->LV1->findItems("my pics", Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        emit window->LV1->itemDoubleClicked(found[0], 0);
        QTRY_COMPARE_WITH_TIMEOUT(window->EdCurrent->text(), QString("/my pics"), 30000);
        QTRY_VERIFY(Idle(*window));
        window->SpeedButton1->click();
        QTRY_COMPARE_WITH_TIMEOUT(window->EdCurrent->text(), QString("/"), 30000);
    }

    void newFolderRefusesLineBreaks()
    {
        ScopedDialogSeam seam;
        auto window = OpenWindow();
        connectWindow(*window);
        const int traced = window->TraceLines().size();
        bool stayedOpen = false;
        DialogSeam::QueueModalHandler([&stayedOpen](QDialog& dialog) {
            auto& form = static_cast<TNewFolderDialog&>(dialog);
            form.EdFolderName->setText("evil\r\nDELE holiday.html");
            form.ToolOkClick();
            stayedOpen = form.isVisible() && form.Cancelled;
        });
        window->ActNewFolder->trigger();
        QVERIFY(stayedOpen);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Boxes()[0].text.contains("line break"));
        QTest::qWait(200);
        QCOMPARE(window->TraceLines().size(), traced); // nothing was sent
        QCOMPARE(Tree(home()), QStringList());

        DialogSeam::QueueModalHandler([](QDialog& dialog) { static_cast<TNewFolderDialog&>(dialog).ToolOkClick(); });
        window->ActNewFolder->trigger();
        QCOMPARE(DialogSeam::Boxes().last().text, QString("You must provide a folder name"));
    }

    // Local files dropped on the listing start the upload while connected.
    void aDropUploads()
    {
        const MadeProject project = MakeProject(m_env.makeFolder("drop"), 1);
        auto window = OpenWindow(project.file);
        QMimeData files;
        files.setUrls({ QUrl::fromLocalFile(project.first[0]) });
        QDragEnterEvent early(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->LV1->viewport(), &early);
        QVERIFY(!early.isAccepted());

        connectWindow(*window);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->LV1->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->LV1->viewport(), &drop);
        QTRY_VERIFY_WITH_TIMEOUT(window->TraceLines().contains("4 uploaded, 0 failed") && Idle(*window), 60000);
    }

    // Disconnect during an upload stops the transfer and what was queued
    // behind it; the window is free again at once.
    void disconnectStopsAnUpload()
    {
        MadeProject project = MakeProject(m_env.makeFolder("stop"), 2);
        {
            QFile big(project.first[1]);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(qint64(1) << 31)); // sparse 2 GB thumbnail
        }
        auto window = OpenWindow(project.file);
        connectWindow(*window);
        QSignalSpy progress(&window->Client(), &FtpClient::Progress);
        window->ActUpload->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(progress.count() > 0 && progress.last().at(0).toLongLong() > 0, 30000);
        window->ActDisconnect->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!window->Client().IsConnected() && Idle(*window), 30000);
        QTRY_VERIFY(window->TraceLines().filter(QRegularExpression("^\\d+ uploaded, \\d+ failed$")).size() == 1);
        QVERIFY(!QFileInfo::exists(home() + "/pictures/pic1.html"));
        QVERIFY(window->ActConnect->isEnabled());
        QVERIFY(window->LBFiles->count() >= 5);
    }

    // A server that goes away inside a file: the window is disconnected at
    // once, names the file that was cut, tries nothing more, keeps the files
    // that did not arrive, and connects again without being told it already
    // is. The server dies while the client still sends a large file, or
    // after the client handed it all of a smaller one that it was still
    // reading (libcurl then keeps the closed control connection).
    void aServerThatGoesAwayDisconnectsTheWindow_data()
    {
        QTest::addColumn<int>("cut");           // the file of the first list that is cut
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("allHandedOver"); // the kill comes once the client sent every byte
        QTest::addColumn<QStringList>("left");
        QTest::newRow("while the client sends")
            << 2 << (qint64(64) << 20) << false
            << QStringList({ "tn_pic1.jpg", "pic0.jpg", "pic1.jpg", "pic0.html", "pic1.html" });
        QTest::newRow("while the server reads what it was sent")
            << 1 << (qint64(1) << 20) << true
            << QStringList({ "tn_pic0.jpg", "tn_pic1.jpg", "pic0.jpg", "pic1.jpg", "pic0.html", "pic1.html" });
    }
    void aServerThatGoesAwayDisconnectsTheWindow()
    {
        QFETCH(int, cut);
        QFETCH(qint64, size);
        QFETCH(bool, allHandedOver);
        QFETCH(QStringList, left);
        ScopedDialogSeam seam;
        FtpTestServer slow(m_env.makeFolder("slowhome"), User, Password, 64 * 1024);
        QVERIFY2(slow.running(), qPrintable(slow.errorText()));
        MadeProject project = MakeProject(m_env.makeFolder("lost"), 2);
        const QString cutPath = project.first[cut];
        const QString cutName = QFileInfo(cutPath).fileName();
        {
            QFile big(cutPath);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(size)); // at 64 KB/s the server takes it for seconds
        }
        auto window = OpenWindow(project.file);
        TypeLogin(*window, slow.hostText(), User, Password);
        window->ActConnect->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(window->Client().IsConnected() && Idle(*window), 30000);
        QSignalSpy progress(&window->Client(), &FtpClient::Progress);
        window->ActUpload->trigger();
        const auto sent = [&progress] { return progress.isEmpty() ? 0 : progress.last().at(0).toLongLong(); };
        QTRY_VERIFY_WITH_TIMEOUT(window->TraceLines().contains("Uploading " + cutPath)
                                     && (allHandedOver ? sent() == size : sent() > 0 && sent() < size),
                                 30000);
        slow.kill();
        QVERIFY2(!slow.log().contains(cutName + " completed=1"), "the server took the whole file before the kill");
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(!window->Client().IsConnected() && Idle(*window) && !DialogSeam::Boxes().isEmpty(),
                                 20000);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(window->EdCurrent->text().isEmpty());
        QCOMPARE(window->LV1->topLevelItemCount(), 0);
        QVERIFY(!window->ActUpload->isEnabled());
        QVERIFY(!window->ActNewFolder->isEnabled());
        QVERIFY(window->ActConnect->isEnabled());
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        const QString box = DialogSeam::Boxes()[0].text;
        QVERIFY2(box.contains("the connection to the server was lost while " + cutName + " was sent"), qPrintable(box));
        QVERIFY2(box.contains(QString("%1 of the files were not sent; they stay in the list").arg(left.size())),
                 qPrintable(box));
        QCOMPARE(Names(*window->LBFiles), left);
        QVERIFY(window->StatusBar1->currentMessage().startsWith("The upload was stopped"));
        // Nothing was tried after the cut file, and the count says so.
        const QStringList trace = window->TraceLines();
        QCOMPARE(trace.filter(QRegularExpression("^Uploading ")).last(), "Uploading " + cutPath);
        QCOMPARE(trace.filter("Error uploading").size(), 1);
        QVERIFY(trace.filter("pictures").isEmpty());
        QVERIFY(trace.contains(QString("%1 uploaded, 1 failed").arg(cut)));

        // Connect goes to the server again at once (it is gone: refused).
        window->ActConnect->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(Idle(*window) && window->TraceLines().filter("Connect failed").size() == 1, 30000);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
    }

    // A server that stops taking a file: the batch stops after that file's
    // wait, says why, and every file stays listed.
    void aStalledServerStopsTheBatch()
    {
        ScopedDialogSeam seam;
        HostileFtpServer server("stall");
        QVERIFY2(server.running(), qPrintable(server.errorText()));
        MadeProject project = MakeProject(m_env.makeFolder("stalled"), 2);
        QVERIFY(WriteWholeFile(project.first[0], QByteArray(4 << 20, 'i')));
        auto window = OpenWindow(project.file);
        window->Client().SetTimeouts(5, 2);
        TypeLogin(*window, server.hostText(), User, Password);
        window->ActConnect->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(window->Client().IsConnected() && Idle(*window), 30000);
        QElapsedTimer clock;
        clock.start();
        window->ActUpload->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(Idle(*window) && !DialogSeam::Boxes().isEmpty(), 30000);
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(server.log().count("<- STOR"), 1);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY2(DialogSeam::Boxes()[0].text.startsWith("The upload was stopped: the server stopped taking holiday.html"),
                 qPrintable(DialogSeam::Boxes()[0].text));
        QCOMPARE(window->LBFiles->count(), 7);
        QVERIFY(!window->Client().IsConnected());
        QVERIFY(window->ActConnect->isEnabled());
    }

    // A listing line with a 10 MB name is skipped and counted; the other
    // entries are listed and a small upload still goes through.
    void aListingLineOfTenMegabytesIsSkipped()
    {
        HostileFtpServer server("long-line");
        QVERIFY2(server.running(), qPrintable(server.errorText()));
        const MadeProject project = MakeProject(m_env.makeFolder("longline"), 1);
        auto window = OpenWindow(project.file);
        connectAndList(*window, server);
        QCOMPARE(Captions(*window->LV1), QStringList({ "good0.jpg", "good1.jpg", "good2.jpg" }));
        QVERIFY(window->TraceLines().contains("1 line(s) of the listing could not be read and are not shown"));
        upload(*window, "4 uploaded, 0 failed");
        QCOMPARE(server.log().count("<- LIST"), 2); // at the connection and when the upload ends
    }

    // "Close" and "Help" stand on the menu bar as their captions, and
    // clicking "Close" there closes the window; so do "O.K." and "Cancel" of
    // the new-folder dialog.
    void menuBarCommandsShowTheirCaptions()
    {
        const auto captionsOf = [](QMenuBar* bar) {
            QStringList captions;
            for (QAction* item : bar->actions()) {
                captions << item->text();
                const QString shown = QString(item->text()).remove('&');
                if (!item->icon().isNull() || bar->actionGeometry(item).width() < bar->fontMetrics().horizontalAdvance(shown))
                    captions << "(no caption shown)";
            }
            return captions;
        };
        auto window = OpenWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* bar = window->findChild<QMenuBar*>("MainMenu1");
        QCOMPARE(captionsOf(bar), QStringList({ "&Close", "&Host", "&Folder", "&Upload", "Help" }));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().first()).center());
        QTRY_VERIFY(!window->isVisible());

        TNewFolderDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* dialogBar = dialog.findChild<QMenuBar*>("MainMenu1");
        QCOMPARE(captionsOf(dialogBar), QStringList({ "&O.K.", "&Cancel" }));
        QTest::mouseClick(dialogBar, Qt::LeftButton, {}, dialogBar->actionGeometry(dialogBar->actions().last()).center());
        QTRY_VERIFY(!dialog.isVisible());
        QVERIFY(dialog.Cancelled);
    }

    // Closing the window ends the session with QUIT.
    void closingSendsQuit()
    {
        const qsizetype before = m_server->log().count("<- QUIT");
        {
            auto window = OpenWindow();
            connectWindow(*window);
            window->ActClose->trigger();
        }
        QTRY_COMPARE(m_server->log().count("<- QUIT"), before + 1);
    }

    // The launcher's entry point runs the window modally on the project.
    void runFtpUploadOpensTheProject()
    {
        ScopedDialogSeam seam;
        const MadeProject project = MakeProject(m_env.makeFolder("entry"), 2);
        int listed = -1;
        DialogSeam::QueueModalHandler([&listed](QDialog& dialog) {
            listed = static_cast<TFtpWindow&>(dialog).LBFiles->count();
            dialog.reject();
        });
        RunFtpUpload(project.file);
        QCOMPARE(listed, 7);
        QCOMPARE(DialogSeam::Dialogs().last().objectName, QString("WFTPForm1"));
    }
};

MORVELL_TEST_MAIN(TestFtpWindow)
#include "test_ftpwindow.moc"
