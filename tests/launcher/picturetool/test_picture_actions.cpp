// The picture commands the card, warp, stitch and capture windows share:
// each window's command, taken from its menus, does to the picture exactly
// what the picture object's operation of that name does.
#include "capturekeys.h"
#include "capturewindow.h"
#include "cardwindow.h"
#include "dialogs.h"
#include "imagescrollbox.h"
#include "picturefiles.h"
#include "qbsimg.h"
#include "regstore.h"
#include "stitchwindow.h"
#include "stretchimage.h"
#include "testenv.h"
#include "testpictures.h"
#include "testtoolhost.h"
#include "warpwindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {
using Operation = std::function<void(TQBSImg&)>;

// What each command means, written out apart from the windows' table.
const std::pair<const char*, Operation> Commands[] = {
    { "ActRot90", [](TQBSImg& p) { p.Rotate(90); } },
    { "ActRot180", [](TQBSImg& p) { p.Rotate(180); } },
    { "ActRotate270", [](TQBSImg& p) { p.Rotate(270); } },
    { "ActFlipHorz", [](TQBSImg& p) { p.FlipHorz(); } },
    { "ActFlipVert", [](TQBSImg& p) { p.FlipVert(); } },
    { "ActDarken", [](TQBSImg& p) { p.Darken(); } },
    { "ActBrighten", [](TQBSImg& p) { p.Brighten(); } },
    { "ActDecContrast", [](TQBSImg& p) { p.Contrast(false); } },
    { "ActIncContrast", [](TQBSImg& p) { p.Contrast(true); } },
    { "ActBlackAndWhite", [](TQBSImg& p) { p.ToGrey(); } },
    { "ActEmboss", [](TQBSImg& p) { p.Emboss(); } },
    { "ActSharpen", [](TQBSImg& p) { p.Sharpen(); } },
    { "ActSmooth", [](TQBSImg& p) { p.Smooth(); } },
    { "ActNegative", [](TQBSImg& p) { p.Negative(); } },
    { "ActSepia1", [](TQBSImg& p) { p.Sepia1(); } },
    { "ActSepia2", [](TQBSImg& p) { p.Sepia2(); } },
};

// The stitch window shows the flips and tone steps only.
const QStringList StitchCommands
    = { "ActFlipHorz", "ActFlipVert", "ActDarken", "ActBrighten", "ActDecContrast", "ActIncContrast" };

// The same colour at every pixel; QImage compares RGB32 pictures without
// their fourth byte.
bool SameColours(const TDibGraphic& a, const TDibGraphic& b)
{
    return a.ToQImage().convertToFormat(QImage::Format_RGB32) == b.ToQImage().convertToFormat(QImage::Format_RGB32);
}

// The command as the menus hold it: in the menu bar's menus or in the
// effects pop-up that Magic opens.
QAction* MenuCommand(QMainWindow& window, const QString& name)
{
    QList<QMenu*> menus = window.findChildren<QMenu*>();
    for (QMenu* menu : menus)
        for (QAction* action : menu->actions())
            if (action->objectName() == name)
                return action;
    return nullptr;
}

// A shown window holding the picture, and the picture it shows.
struct TWindowUnderTest {
    std::unique_ptr<TToolForm> form;
    std::function<TDibGraphic()> shown;
};
} // namespace

class TestPictureActions : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_picture; // 80 x 60, every pixel different
    TestToolHost m_host;

    TWindowUnderTest Open(const QString& window)
    {
        if (window == QLatin1String("card")) {
            auto* form = new TCardWindow(&m_host);
            form->show();
            form->LoadPicture(m_picture);
            return { std::unique_ptr<TToolForm>(form), [form] { return form->IS1->Graphic(); } };
        }
        if (window == QLatin1String("warp")) {
            auto* form = new TWarpWindow(&m_host);
            form->show();
            form->LoadPicture(m_picture);
            return { std::unique_ptr<TToolForm>(form), [form] { return form->IS1->Graphic(); } };
        }
        if (window == QLatin1String("stitch")) {
            DialogSeam::QueueFileName(m_picture);
            DialogSeam::QueueFileName(m_picture);
            auto* form = new TStitchWindow(&m_host);
            form->show();
            if (!QTest::qWaitFor([form] { return !form->RightFile.isEmpty(); }, 5000))
                qWarning("the pictures were not asked for");
            return { std::unique_ptr<TToolForm>(form), [form] { return form->Image1->Graphic(); } };
        }
        // The capture window of a configured user, given the picture by the launcher.
        TRegIniFile(CaptureKeys::Install).WriteBool(QString(), QStringLiteral("Extensions registered"), true);
        TRegIniFile(CaptureKeys::Capture).WriteBool(QString(), QStringLiteral("Configured"), true);
        m_host.arguments = QStringList { m_picture };
        auto* form = new TCaptureWindow(&m_host);
        form->show();
        QCoreApplication::processEvents();
        m_host.arguments.clear();
        return { std::unique_ptr<TToolForm>(form), [form] { return form->IS1->Graphic(); } };
    }

private slots:
    void initTestCase()
    {
        m_picture = m_dir.filePath(QStringLiteral("pattern.bmp"));
        QVERIFY(SavePictureFile(PatternPicture(80, 60), m_picture, 0));
    }

    void commandRunsItsOperation_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("command");
        for (const char* window : { "card", "warp", "stitch", "capture" })
            for (const auto& [command, operation] : Commands)
                if (qstrcmp(window, "stitch") != 0 || StitchCommands.contains(QLatin1String(command)))
                    QTest::addRow("%s %s", window, command)
                        << QString::fromLatin1(window) << QString::fromLatin1(command);
    }
    void commandRunsItsOperation()
    {
        QFETCH(QString, window);
        QFETCH(QString, command);
        ScopedDialogSeam seam;
        TWindowUnderTest under = Open(window);
        QVERIFY(SameColours(under.shown(), ReadPicture(m_picture)));

        TImageScrollBox view;
        view.Graphic() = ReadPicture(m_picture);
        TQBSImg expected(&view);
        for (const auto& [name, operation] : Commands)
            if (command == QLatin1String(name))
                operation(expected);
        QVERIFY(!SameColours(view.Graphic(), ReadPicture(m_picture)));

        QAction* action = MenuCommand(static_cast<QMainWindow&>(*under.form), command);
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        // The warp window asks before the operations the next warp drops.
        for (int i = 0; i < 2; ++i)
            DialogSeam::QueueAnswer(IDYES);
        action->trigger();
        for (const ShownBox& box : DialogSeam::Boxes())
            QCOMPARE(box.buttons, (QList<int> { IDYES, IDNO }));
        QVERIFY(SameColours(under.shown(), view.Graphic()));
    }

private:
    static TDibGraphic ReadPicture(const QString& path)
    {
        TDibGraphic picture;
        LoadPictureFile(path, picture);
        return picture;
    }
};

MORVELL_TEST_MAIN(TestPictureActions)
#include "test_picture_actions.moc"
