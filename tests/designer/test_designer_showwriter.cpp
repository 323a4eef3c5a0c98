// The show editor writing its column: one progress message per slot to the
// main window, the frames' edits on the full-size pictures, a frame whose
// picture never came, names typed into a frame, and the pictures-only writer.
#include "designerfixture.h"
#include "designermessages.h"
#include "dialogs.h"
#include "pictureframe.h"
#include "showeditor.h"
#include "testenv.h"
#include "windowbus.h"

#include <QAction>
#include <QLineEdit>
#include <stdexcept>

namespace {
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList Listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// A window standing for the designer's main window that counts progress.
class FakeMainWindow {
public:
    FakeMainWindow()
    {
        widget.setWindowTitle(QLatin1String(DesignerCaption));
        WindowBus::Attach(&widget)->SetMessageHandler([this](const WindowMessage& message) -> std::optional<qint64> {
            if (message.Message == DM_PROGRESS)
                ++progress;
            return 0;
        });
    }
    QWidget widget;
    int progress = 0;
};

struct WriterFixture {
    ScratchFolder scratch;
    TShowEditor editor { 0, 20, qRgb(158, 158, 158) };
    ScopedDialogSeam seam;

    TKest* Add(const QString& name, int width = 40, int height = 30)
    {
        const QString path = scratch.file(name);
        MakePicture(path, width, height);
        editor.NameTrailingFrame(path);
        TKest* frame = editor.TrailingFrame();
        return editor.FillTrailingFrame(path) ? frame : nullptr;
    }
};
} // namespace

class TestDesignerShowWriter : public QObject {
    Q_OBJECT
private slots:
    void init() { ClearSettingsStore(); }

    void buildPostsOneProgressMessagePerSlot()
    {
        FakeMainWindow mainWindow;
        WriterFixture f;
        QVERIFY(f.Add(QStringLiteral("a.bmp")) && f.Add(QStringLiteral("b.bmp")) && f.Add(QStringLiteral("c.bmp")));
        f.editor.DeleteFrame(f.editor.Frame(1)->FrameNumber);
        f.editor.Frame(2)->SetName(QString());
        const QString out = f.scratch.folder(QStringLiteral("show/Pictures"));
        f.editor.BuildShowFolder(out);
        // Three pictures and the trailing frame, written or not.
        QTRY_COMPARE(mainWindow.progress, f.editor.FrameCount());
        QTest::qWait(50);
        QCOMPARE(mainWindow.progress, f.editor.FrameCount());
        QCOMPARE(ReadAll(out + "/rozar.ord"), QByteArray("a.bmp\r\n"));
        QCOMPARE(f.editor.CurrentFrame(), f.editor.TrailingFrame());
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    void frameEditsReachTheFullSizePicture()
    {
        WriterFixture f;
        TKest* frame = f.Add(QStringLiteral("wide.bmp"), 600, 300);
        QVERIFY(frame);
        frame->findChild<QAction*>(QStringLiteral("ToolRot90"))->trigger();
        frame->findChild<QLineEdit*>(QStringLiteral("EdCaption"))->setText(QStringLiteral("Turned"));
        const QString out = f.scratch.folder(QStringLiteral("out"));
        f.editor.BuildShowFolder(out);
        TDibGraphic written;
        QVERIFY(LoadPictureFile(out + "/wide.bmp", written));
        QCOMPARE(QSize(written.Width(), written.Height()), QSize(300, 600));
        QCOMPARE(ReadAll(out + "/wide.hd"), QByteArray("Turned"));
    }

    void dragThatEndedNowhereIsLeftOutWithAMessage()
    {
        WriterFixture f;
        QVERIFY(f.Add(QStringLiteral("a.bmp")));
        f.editor.NameTrailingFrame(f.scratch.file(QStringLiteral("dragged.bmp")));
        const QString out = f.scratch.folder(QStringLiteral("out"));
        f.editor.BuildShowFolder(out);
        QCOMPARE(ReadAll(out + "/rozar.ord"), QByteArray("a.bmp\r\n"));
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Boxes().first().text.contains(QStringLiteral("dragged.bmp")));
    }

    void typedNameOutsideTheFolderIsRefused()
    {
        WriterFixture f;
        QVERIFY(f.Add(QStringLiteral("a.bmp")));
        TKest* second = f.Add(QStringLiteral("b.bmp"));
        second->SetName(QStringLiteral("../../escape.bmp"));
        const QString out = f.scratch.folder(QStringLiteral("show/Pictures"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.editor.BuildShowFolder(out));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.editor.WritePicturesOnly(f.scratch.path() + u'/'));
        QCOMPARE(Listing(out), QStringList());
        QVERIFY(!QFile::exists(f.scratch.file(QStringLiteral("escape.bmp"))));
    }

    void picturesOnlyWithoutMainWindow()
    {
        WriterFixture f;
        QVERIFY(f.Add(QStringLiteral("Beach.BMP")) && f.Add(QStringLiteral("slide.gif.bmp")));
        f.editor.Frame(1)->SetName(QStringLiteral("slide.gif"));
        f.editor.Frame(0)->findChild<QLineEdit*>(QStringLiteral("EdCaption"))->setText(QStringLiteral("No file"));
        const QString parent = f.scratch.folder(QStringLiteral("qbstemp/new")) + u'/';
        f.editor.WritePicturesOnly(parent);
        QCOMPARE(Listing(parent + "pictures"), QStringList({ "beach.bmp", "slide.gif.jpg" }));
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes().first().text, QStringLiteral("Unable to locate host window"));

        // A file where the folder should be: said, and the file kept.
        const QString blocked = f.scratch.folder(QStringLiteral("blocked")) + u'/';
        MakeFile(blocked + "pictures", 5);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.editor.WritePicturesOnly(blocked));
        QCOMPARE(QFileInfo(blocked + "pictures").size(), 5);
    }
};

MORVELL_TEST_MAIN(TestDesignerShowWriter)
#include "test_designer_showwriter.moc"
