// LazyLibrary: a system library opened at its first call and not before,
// and the failure values when the library or the function is missing.
#include "lazylibrary.h"

#include <QFile>
#include <QTest>

namespace {
bool Mapped(const char* soname)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(soname);
}
} // namespace

class TestLazyLibrary : public QObject {
    Q_OBJECT
private slots:
    void opensOnFirstCallOnly()
    {
        // SANE: installed with the suite, and nothing of this test links it.
        LazyLibrary sane("libsane.so.1");
        QVERIFY(!Mapped("libsane.so.1"));
        using StatusText = const char* (*)(int);
        const auto statusText = sane.Resolve<StatusText>("sane_strstatus");
        QVERIFY(Mapped("libsane.so.1"));
        QVERIFY(sane.Loaded());
        QVERIFY(statusText);
        QCOMPARE(QByteArray(statusText(0)), QByteArray("Success"));
    }

    void missingPartsGiveNull_data()
    {
        QTest::addColumn<QByteArray>("soname");
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("missing library") << QByteArray("libmorvell-not-installed.so.7") << QByteArray("sane_init") << false;
        QTest::newRow("missing function") << QByteArray("libsane.so.1") << QByteArray("sane_no_such_call") << true;
    }
    void missingPartsGiveNull()
    {
        QFETCH(QByteArray, soname);
        QFETCH(QByteArray, function);
        QFETCH(bool, loaded);
        LazyLibrary library(soname.constData());
        QVERIFY(!library.Resolve<void (*)()>(function.constData()));
        QCOMPARE(library.Loaded(), loaded);
    }
};

QTEST_GUILESS_MAIN(TestLazyLibrary)
#include "test_lazylibrary.moc"
