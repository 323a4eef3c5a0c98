// The FTP client against a real server on loopback, and the rules for what
// may be sent to a server.
#include "ftpclient.h"
#include "ftptestpeers.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <optional>

namespace {

// The server in initTestCase is made for this user and password; the trace checks below look for
// this exact password text and require it never to appear.
const QString User = "web";
const QString Password = "s3cret-Pw";

// Runs one command and waits (bounded) for its callback.
// The most this process has held in memory since the last ResetPeakMemory(), in MB.
void ResetPeakMemory()
{
    // Writing "5" to clear_refs resets the kernel's peak resident set size (VmHWM) to the current
    // size, so a later reading covers only what happened after this call. If the file cannot be
    // opened, nothing is reset.
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
qint64 PeakMemoryMB()
{
    // Reads the VmHWM line, for example "VmHWM:   123456 kB": mid(6) and trimmed leave "123456
    // kB", the first word is 123456 kB, and dividing by 1024 gives 120 MB. It returns -1 when the
    // file cannot be opened or has no such line.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}

// Runs one command and waits (bounded) for its callback. start receives a callback that stores the
// result; qWaitFor keeps the event loop running for up to 60 s until that happens. On timeout only
// a warning is logged, and the empty optional is returned, so callers that QVERIFY(result) fail at
// that check.
std::optional<FtpResult> Await(const std::function<void(FtpClient::Done)>& start)
{
    std::optional<FtpResult> result;
    start([&result](const FtpResult& r) { result = r; });
    if (!QTest::qWaitFor([&result] { return result.has_value(); }, 60000))
        qWarning("an FTP command did not end in time");
    return result;
}

} // namespace

class TestFtpClient : public QObject {
    Q_OBJECT
    TestEnvironment m_env;
    // One server and one home folder serve the whole run, created in initTestCase and dropped in
    // cleanupTestCase. Folders and files from earlier cases, and lines in its log, stay for later
    // cases.
    std::unique_ptr<FtpTestServer> m_server;

    // Dereferences m_server, so it is only usable between initTestCase and cleanupTestCase.
    QString home() const { return m_server->home(); }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FtpTestServer>(m_env.makeFolder("ftphome"), User, Password);
        QVERIFY2(m_server->running(), qPrintable(m_server->errorText()));
    }
    void cleanupTestCase() { m_server.reset(); }

    void hostTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        // Without a port the default is 21. Rejected rows carry "" and 0 only to fill the columns,
        // and those values are never fetched.
        QTest::newRow("name") << "ftp.example.org" << true << "ftp.example.org" << 21;
        // Blanks around the text are trimmed before parsing.
        QTest::newRow("name and port") << " 127.0.0.1:2121 " << true << "127.0.0.1" << 2121;
        QTest::newRow("bracketed v6 and port") << "[::1]:2121" << true << "::1" << 2121;
        // A bare IPv6 address with several colons is taken whole as the host, not split at a colon
        // into host and port.
        QTest::newRow("bare v6") << "fe80::1" << true << "fe80::1" << 21;
        QTest::newRow("user in it") << "web@ftp.example.org" << false << "" << 0;
        QTest::newRow("a URL") << "ftp://ftp.example.org" << false << "" << 0;
        QTest::newRow("a path") << "ftp.example.org/pub" << false << "" << 0;
        QTest::newRow("query") << "host?x" << false << "" << 0;
        QTest::newRow("fragment") << "host#x" << false << "" << 0;
        QTest::newRow("blank inside") << "ftp example" << false << "" << 0;
        QTest::newRow("line break") << "host\r\nPASS x" << false << "" << 0;
        QTest::newRow("port too big") << "host:70000" << false << "" << 0;
        QTest::newRow("port not a number") << "host:ftp" << false << "" << 0;
        QTest::newRow("empty") << "  " << false << "" << 0;
    }
    void hostTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QString why;
        const std::optional<FtpAddress> address = ParseFtpHost(text, &why);
        QCOMPARE(address.has_value(), accepted);
        if (accepted) {
            QFETCH(QString, host);
            QFETCH(int, port);
            QCOMPARE(address->host, host);
            QCOMPARE(address->port, port);
        } else {
            // Every refusal must come with a reason text for the user.
            QVERIFY(!why.isEmpty());
        }
    }

    void remotePaths_data()
    {
        QTest::addColumn<QStringList>("current");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result"); // "" = refused
        QTest::newRow("relative") << QStringList { "a" } << "my pics" << "/a/my pics";
        QTest::newRow("absolute") << QStringList { "a" } << "/b/c" << "/b/c";
        QTest::newRow("parent") << QStringList { "a", "b" } << ".." << "/a";
        // Going up from the root stays at the root instead of failing, however many ".." segments
        // there are.
        QTest::newRow("parent of root stays") << QStringList {} << "../.." << "/";
        QTest::newRow("dot") << QStringList { "a" } << "./b/." << "/a/b";
        QTest::newRow("line feed refused") << QStringList {} << "a\nDELE x" << "";
        QTest::newRow("carriage return refused") << QStringList {} << "a\rb" << "";
        // The NUL is appended as a QChar because a string literal would end at it.
        QTest::newRow("NUL refused") << QStringList {} << QString("a") + QChar(0) << "";
    }
    void remotePaths()
    {
        QFETCH(QStringList, current);
        QFETCH(QString, path);
        QFETCH(QString, result);
        const std::optional<RemotePath> resolved = ResolveRemotePath(current, path);
        // A refused path becomes an empty string, which matches the "" rows.
        QCOMPARE(resolved ? RemotePathText(*resolved) : QString(), result);
    }

    void urlsEncodeEverySegment()
    {
        const FtpAddress address { "127.0.0.1", 2121 };
        // The first segment is "%2F", the encoded leading slash, which makes libcurl take the path
        // from the server's root instead of from the login folder. Folder URLs end in "/", file
        // URLs do not.
        QCOMPARE(FtpFolderUrl(address, {}), QByteArray("ftp://127.0.0.1:2121/%2F"));
        QCOMPARE(FtpFileUrl(address, { "my pics", "a#b" }, "x?y%.jpg"),
                 QByteArray("ftp://127.0.0.1:2121/%2Fmy%20pics/a%23b/x%3Fy%25.jpg"));
        // An IPv6 host is put in brackets so its colons are not read as the port separator.
        QCOMPARE(FtpFolderUrl({ "::1", 21 }, { "a" }), QByteArray("ftp://[::1]:21/%2Fa/"));
    }

    void pwdReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "257 \"/pub/web\" is the current directory." << "/pub/web";
        // Inside the quoted name of a 257 reply, a doubled quote stands for one quote character.
        QTest::newRow("doubled quote") << "257 \"/a\"\"b\" is current" << "/a\"b";
        QTest::newRow("root") << "257 \"/\"" << "/";
        // A reply without a quoted name is refused; the empty result is the "" row.
        QTest::newRow("no quotes") << "257 current" << "";
    }
    void pwdReplies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, folder);
        const std::optional<RemotePath> path = ParsePwdReply(reply);
        QCOMPARE(path ? RemotePathText(*path) : QString(), folder);
    }

    // Login, SYST and PWD; the trace shows the login without the password.
    void connectTracesLoginWithoutPassword()
    {
        FtpClient client;
        QStringList trace;
        connect(&client, &FtpClient::Trace, [&trace](const QString& line) { trace << line; });
        const auto result = Await([&](auto done) { client.Connect(m_server->hostText(), User, Password, done); });
        QVERIFY(result);
        QVERIFY2(result->ok(), qPrintable(result->message));
        QVERIFY(client.IsConnected());
        QCOMPARE(client.SystemText(), QString("UNIX Type: L8"));
        QCOMPARE(result->folderText, QString("/"));
        QVERIFY(trace.contains("> USER web"));
        // The PASS command is traced with its argument masked as "****".
        QVERIFY(trace.contains("> PASS ****"));
        QVERIFY(trace.contains("> SYST"));
        QVERIFY(trace.contains("< 230 Login successful."));
        // The conversation only: commands and replies, none of libcurl's own notes.
        for (const QString& line : trace)
            QVERIFY2(line.startsWith("> ") || line.startsWith("< "), qPrintable(line));
        // Connect leaves the session open, so the server has not yet seen a QUIT.
        QVERIFY(!m_server->log().contains("[web] <- QUIT"));
        for (const QString& line : trace)
            QVERIFY2(!line.contains(Password), qPrintable(line));

        trace.clear();
        // The spy is created after Connect, so it counts only the change caused by Disconnect.
        QSignalSpy disconnected(&client, &FtpClient::ConnectedChanged);
        const auto quit = Await([&](auto done) { client.Disconnect(done); });
        QVERIFY(quit && quit->ok());
        QVERIFY(trace.contains("> QUIT"));
        // QTRY is used because the server may write its log line after the client's callback has
        // already run.
        QTRY_VERIFY(m_server->log().contains("[web] <- QUIT"));
        QCOMPARE(disconnected.count(), 1);
        QVERIFY(!client.IsConnected());
        const auto after = Await([&](auto done) { client.List(done); });
        // After Disconnect, a command is answered with NotConnected instead of being sent.
        QCOMPARE(after->error, FtpError::NotConnected);
    }

    void destroyingTheClientSendsQuit()
    {
        // The shared server's log already holds QUITs from earlier cases, so only the increase is
        // compared.
        const qsizetype before = m_server->log().count("<- QUIT");
        {
            FtpClient client;
            QVERIFY(Await([&](auto done) { client.Connect(m_server->hostText(), User, Password, done); })->ok());
        }
        // The client is destroyed at the end of the inner block; QTRY waits for the server to log
        // the QUIT this sends.
        QTRY_COMPARE(m_server->log().count("<- QUIT"), before + 1);
    }

    // Make a folder with a blank in its name, go in, store a file, list it,
    // come back up; every byte arrives.
    void foldersUploadAndListing()
    {
        FtpClient client;
        QVERIFY(Await([&](auto done) { client.Connect(m_server->hostText(), User, Password, done); })->ok());
        const auto made = Await([&](auto done) { client.MakeFolder("my pics", false, done); });
        QVERIFY2(made->ok(), qPrintable(made->message));
        QVERIFY(QFileInfo(home() + "/my pics").isDir());
        const auto again = Await([&](auto done) { client.MakeFolder("my pics", false, done); });
        // With false, making a folder that already exists is reported as CommandFailed.
        QCOMPARE(again->error, FtpError::CommandFailed);
        // With true, the same request succeeds although the folder exists.
        QVERIFY(Await([&](auto done) { client.MakeFolder("my pics", true, done); })->ok());

        const auto entered = Await([&](auto done) { client.ChangeFolder("my pics", done); });
        QVERIFY2(entered->ok(), qPrintable(entered->message));
        QCOMPARE(entered->folderText, QString("/my pics"));
        QCOMPARE(client.CurrentFolder(), RemotePath { "my pics" });

        // The size is 300 KB plus 7 bytes, so it is not a round multiple of any buffer size.
        QByteArray bytes(300 * 1024 + 7, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919) >> 3); // all byte values, CR and LF among them
        const QString local = m_env.makeFolder("local") + "/holiday photo.jpg";
        QVERIFY(WriteWholeFile(local, bytes));
        QSignalSpy progress(&client, &FtpClient::Progress);
        const auto stored = Await([&](auto done) { client.Upload(local, "holiday photo.jpg", done); });
        QVERIFY2(stored->ok(), qPrintable(stored->message));
        QCOMPARE(stored->bytes, bytes.size());
        QCOMPARE(ReadWholeFile(home() + "/my pics/holiday photo.jpg"), bytes);
        QVERIFY(!progress.isEmpty());
        // The last Progress signal reports the full size, so the final chunk is counted too.
        QCOMPARE(progress.last().at(0).toLongLong(), bytes.size());

        const auto listing = Await([&](auto done) { client.List(done); });
        QVERIFY(listing->ok());
        // The folder was made by this case, so the uploaded file is its only entry.
        QCOMPARE(listing->lines.size(), 1);
        // Listing lines are the server's raw LIST text, with the name at the end after a blank.
        QVERIFY(listing->lines[0].endsWith(" holiday photo.jpg"));

        const auto up = Await([&](auto done) { client.ChangeFolder("..", done); });
        QVERIFY(up->ok());
        QCOMPARE(up->folderText, QString("/"));
        const auto missing = Await([&](auto done) { client.ChangeFolder("no such folder", done); });
        // A CWD that fails is reported as AccessDenied and leaves the current folder where it was,
        // the root after the step up.
        QCOMPARE(missing->error, FtpError::AccessDenied);
        QCOMPARE(client.CurrentFolder(), RemotePath {});
    }

    // Names that would smuggle a second command are never sent.
    void lineBreaksNeverReachTheServer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("LF") << "evil\nDELE index.html";
        QTest::newRow("CR LF") << "evil\r\nRMD x";
        QTest::newRow("NUL") << QString("evil") + QChar(0) + "x";
    }
    void lineBreaksNeverReachTheServer()
    {
        QFETCH(QString, name);
        FtpClient client;
        QVERIFY(Await([&](auto done) { client.Connect(m_server->hostText(), User, Password, done); })->ok());
        QStringList trace;
        // The trace is connected only after Connect, so it holds nothing but what these three
        // commands would send.
        connect(&client, &FtpClient::Trace, [&trace](const QString& line) { trace << line; });
        const QString local = m_env.makeFolder("names") + "/a.txt";
        // The local file exists, so the upload is refused for its remote name and not with
        // LocalFile.
        QVERIFY(WriteWholeFile(local, "a"));
        QCOMPARE(Await([&](auto done) { client.MakeFolder(name, false, done); })->error, FtpError::BadInput);
        QCOMPARE(Await([&](auto done) { client.ChangeFolder(name, done); })->error, FtpError::BadInput);
        QCOMPARE(Await([&](auto done) { client.Upload(local, name, done); })->error, FtpError::BadInput);
        // An empty trace shows each name was refused before any command went out.
        QVERIFY2(trace.isEmpty(), qPrintable(trace.join('\n')));
        QVERIFY(QDir(home()).entryList({ "evil*" }).isEmpty());
    }

    void failuresAreToldApart()
    {
        {
            FtpClient client;
            // A wrong password gives LoginRefused, and the message carries the server's 530 reply
            // code.
            const auto refused = Await([&](auto done) { client.Connect(m_server->hostText(), User, "wrong", done); });
            QCOMPARE(refused->error, FtpError::LoginRefused);
            QVERIFY(refused->message.contains("530"));
            QVERIFY(!client.IsConnected());
        }
        {
            FtpClient client;
            // Nothing listens on this port, so the connection attempt is refused.
            const int port = ClosedLoopbackPort();
            const auto closed = Await([&](auto done) {
                client.Connect(QString("127.0.0.1:%1").arg(port), User, Password, done);
            });
            QCOMPARE(closed->error, FtpError::ConnectionRefused);
        }
        {
            FtpClient client;
            // A user name in the host text is rejected by host parsing, before any connection is
            // made.
            const auto bad = Await([&](auto done) { client.Connect("web@127.0.0.1", User, Password, done); });
            QCOMPARE(bad->error, FtpError::BadInput);
        }
        {
            FtpClient client;
            QVERIFY(Await([&](auto done) { client.Connect(m_server->hostText(), User, Password, done); })->ok());
            // A missing local file is reported as LocalFile with its name in the message, and no
            // file is created on the server.
            const auto missing = Await([&](auto done) { client.Upload(m_env.root() + "/none.jpg", "none.jpg", done); });
            QCOMPARE(missing->error, FtpError::LocalFile);
            QVERIFY(missing->message.contains("none.jpg"));
            QVERIFY(!QFileInfo::exists(home() + "/none.jpg"));
        }
    }

    // A server that sends a listing without end: the command ends at the
    // listing limit with a clear error, in a few seconds and without the
    // client growing, and the session with that server is over.
    void anEndlessListingEndsAtTheLimit()
    {
        HostileFtpServer server("endless-list");
        QVERIFY2(server.running(), qPrintable(server.errorText()));
        FtpClient client;
        QVERIFY(Await([&](auto done) { client.Connect(server.hostText(), User, Password, done); })->ok());
        // The peak is read once and then reset, so the reading after the listing reflects only the
        // memory held during the listing.
        const qint64 before = PeakMemoryMB();
        ResetPeakMemory();
        QElapsedTimer clock;
        clock.start();
        const auto listing = Await([&](auto done) { client.List(done); });
        QVERIFY(listing);
        QCOMPARE(listing->error, FtpError::ListingTooLarge);
        // The limit is 16 MB of listing; the message states it, and no partial lines are handed
        // back.
        QVERIFY2(listing->message.contains("more than 16 MB of listing"), qPrintable(listing->message));
        QVERIFY(listing->lines.isEmpty());
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        const qint64 grown = PeakMemoryMB() - before;
        QVERIFY2(grown < 100, qPrintable(QString("grew by %1 MB").arg(grown)));
        // Hitting the limit drops the session, so the client is no longer connected afterwards.
        QVERIFY(listing->connectionLost);
        QVERIFY(!client.IsConnected());
    }

    // A PASV reply that names another address (127.0.0.2 here, the server
    // being on 127.0.0.1) is not followed: the data connection goes to the
    // server's own address.
    void passiveModeStaysWithTheServer()
    {
        HostileFtpServer server("pasv-elsewhere");
        QVERIFY2(server.running(), qPrintable(server.errorText()));
        FtpClient client;
        QVERIFY(Await([&](auto done) { client.Connect(server.hostText(), User, Password, done); })->ok());
        const auto listing = Await([&](auto done) { client.List(done); });
        QVERIFY2(listing->ok(), qPrintable(listing->message));
        // The three entries are the good lines the server sends in this mode.
        QCOMPARE(listing->lines.size(), 3);
        const QString log = server.log();
        QVERIFY2(log.contains("<- PASV"), qPrintable(log));
        QVERIFY2(log.contains("data to 127.0.0.1"), qPrintable(log));
        QVERIFY2(!log.contains("data to 127.0.0.2"), qPrintable(log));
    }

    // A server that stops reading inside a file: the upload ends after the
    // low-speed time, the session ends with it, and what is queued behind
    // finds no connection at once.
    void aStalledUploadEndsTheSession()
    {
        HostileFtpServer server("stall");
        QVERIFY2(server.running(), qPrintable(server.errorText()));
        FtpClient client;
        // Short timeouts make the stall end well inside the 30 s wait below.
        client.SetTimeouts(5, 2);
        QVERIFY(Await([&](auto done) { client.Connect(server.hostText(), User, Password, done); })->ok());
        const QString local = m_env.makeFolder("stall") + "/big.bin";
        // 8 MB is far more than the 64 KB the server takes, so the upload must stall.
        QVERIFY(WriteWholeFile(local, QByteArray(8 << 20, 'x')));
        QSignalSpy changed(&client, &FtpClient::ConnectedChanged);
        std::optional<FtpResult> first, second;
        // Both uploads are queued without waiting, so the second one is waiting behind the first
        // when the stall ends the session.
        client.Upload(local, "big.bin", [&first](const FtpResult& r) { first = r; });
        client.Upload(local, "big2.bin", [&second](const FtpResult& r) { second = r; });
        QTRY_VERIFY_WITH_TIMEOUT(first && second, 30000);
        QCOMPARE(first->error, FtpError::TimedOut);
        QVERIFY(first->connectionLost);
        QCOMPARE(second->error, FtpError::NotConnected);
        // Exactly one ConnectedChanged: the session ends once, and the queued upload causes no
        // further change.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!client.IsConnected());
        // Only one STOR reached the server; the queued upload was answered without being sent.
        QCOMPARE(server.log().count("<- STOR"), 1);
        // Connect works again at once.
        QVERIFY(Await([&](auto done) { client.Connect(server.hostText(), User, Password, done); })->ok());
    }

    // Abort stops the running upload and drops what was queued behind it;
    // the connection goes on serving.
    void abortStopsTheTransfer()
    {
        FtpClient client;
        QVERIFY(Await([&](auto done) { client.Connect(m_server->hostText(), User, Password, done); })->ok());
        const QString big = m_env.makeFolder("big") + "/big.bin";
        {
            QFile file(big);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A sparse 2 GB file cannot finish uploading before Abort, and it takes almost no
            // disk.
            QVERIFY(file.resize(qint64(1) << 31)); // sparse 2 GB
        }
        std::optional<FtpResult> first, second;
        QSignalSpy busy(&client, &FtpClient::BusyChanged);
        client.Upload(big, "big.bin", [&first](const FtpResult& r) { first = r; });
        client.Upload(big, "big2.bin", [&second](const FtpResult& r) { second = r; });
        // The client reports busy as soon as work is queued, before any reply.
        QVERIFY(client.IsBusy());
        QSignalSpy progress(&client, &FtpClient::Progress);
        // The Progress spy is created after queuing and waited on, so Abort lands inside the
        // running transfer.
        QVERIFY(progress.wait(30000));
        client.Abort();
        QTRY_VERIFY_WITH_TIMEOUT(first && second, 60000);
        QCOMPARE(first->error, FtpError::Aborted);
        QCOMPARE(second->error, FtpError::Aborted);
        QVERIFY(!client.IsBusy());
        QCOMPARE(busy.last().at(0).toBool(), false);
        // The queued upload never started, so no file was created for it.
        QVERIFY(!QFileInfo::exists(home() + "/big2.bin"));
        // After Abort the same connection still serves commands.
        const auto listing = Await([&](auto done) { client.List(done); });
        QVERIFY2(listing->ok(), qPrintable(listing->message));
    }
};

MORVELL_TEST_MAIN(TestFtpClient)
#include "test_ftpclient.moc"
