#pragma once
// Every test runs with its own per-user state: HOME, the XDG folders and the
// runtime folder point into a fresh temporary folder that is removed after.
#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

class TestEnvironment {
public:
    TestEnvironment();
    // The temporary root that stands for this test's user.
    QString root() const { return m_dir.path(); }
    // A fresh empty folder below the root.
    QString makeFolder(const QString& name) const;
    // The folder of the checked-in fixtures (tests/data).
    static QString dataFolder();

private:
    QTemporaryDir m_dir;
};

// Like QTEST_MAIN, but isolates the user's state before the application starts.
#define MORVELL_TEST_MAIN(TestClass) MORVELL_TEST_MAIN_PREPARED(TestClass, [] {})

// The same, running prepare() before the application is made, for settings
// that must come first (the web engine's).
#define MORVELL_TEST_MAIN_PREPARED(TestClass, prepare)                                                                 \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TestEnvironment environment;                                                                                   \
        prepare();                                                                                                     \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestClass tc;                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
