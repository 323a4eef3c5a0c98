// The frames' pictures arrive after their frames: opening a show makes the
// whole column at once, the window keeps running while the pictures are
// decoded on the pool, Save and Build work meanwhile, and each picture lands
// in the frame that holds its content, whatever happened to the column (or
// the editor) in between.
#include "browserform.h"
#include "designerwindow.h"
#include "imagescrollbox.h"
#include "pictureframe.h"
#include "showeditor.h"
#include "showfile.h"
#include "shownpictures.h"
#include "testenv.h"

#include <QAction>
#include <QFile>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int Patience = 30000;

// Holds every thread of the frames' picture pool until opened, so their
// decodes wait in its queue.
class PoolGate {
public:
    PoolGate()
    {
        QThreadPool* pool = ShownPicturePool();
        m_threads = pool->maxThreadCount();
        for (int i = 0; i < m_threads; ++i)
            pool->start([started = m_started, open = m_open] {
                started->release();
                open->tryAcquire(1, 2 * Patience);
            });
        m_holding = m_started->tryAcquire(m_threads, Patience);
    }
    ~PoolGate() { Open(); }
    PoolGate(const PoolGate&) = delete;
    PoolGate& operator=(const PoolGate&) = delete;

    bool Holding() const { return m_holding; }
    void Open()
    {
        if (!m_opened)
            m_open->release(m_threads);
        m_opened = true;
    }

private:
    std::shared_ptr<QSemaphore> m_started = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_open = std::make_shared<QSemaphore>();
    int m_threads = 0;
    bool m_holding = false;
    bool m_opened = false;
};

// True once the event loop has run a zero timer: the thread is not stuck.
bool EventLoopRuns()
{
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; }, 5000);
}

QRgb ColourOf(int index)
{
    return qRgb(20 + (index * 53) % 220, 230 - (index * 31) % 200, 40 + (index * 97) % 200);
}

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 8 && std::abs(qGreen(a) - qGreen(b)) < 8 && std::abs(qBlue(a) - qBlue(b)) < 8;
}

QRgb MiddleOf(const TKest* frame)
{
    const TDibGraphic& shown = frame->ShownPicture();
    return shown.ToQImage().pixel(shown.Width() / 2, shown.Height() / 2);
}

// Pictures of one colour each, BMP and JPEG by turns, keyed by file name.
struct ColourPictures {
    QStringList paths;
    std::map<QString, QRgb> colours;

    ColourPictures(const ScratchFolder& scratch, const QString& stem, int count, int firstColour = 0)
    {
        for (int i = 0; i < count; ++i) {
            const bool jpeg = i % 2 == 1;
            const QString name = QStringLiteral("%1%2.%3").arg(stem).arg(i).arg(jpeg ? "jpg" : "bmp");
            const QString path = scratch.file(name);
            const QRgb colour = ColourOf(firstColour + i);
            // Large enough that the JPEGs are decoded reduced.
            QVERIFY(SavePictureFile(FlatPicture(jpeg ? 900 : 300, 600, colour), path, jpeg ? 1 : 0));
            paths.append(path);
            colours[QFileInfo(path).fileName()] = colour;
        }
    }
    bool Shows(const TKest* frame) const
    {
        const auto found = colours.find(frame->Name());
        return found != colours.end() && !frame->ShownPicture().IsEmpty() && Near(MiddleOf(frame), found->second);
    }
};

QByteArray ShowText(const QStringList& pictures)
{
    QByteArray text;
    for (const QString& picture : pictures)
        text += "[" + QFileInfo(picture).fileName().toUtf8() + "]\r\nSourcePic=" + picture.toUtf8() + "\r\nCaption=Of "
            + QFileInfo(picture).baseName().toUtf8() + "\r\nTransition=3\r\nTransition speed=40\r\n";
    return text;
}

QString WriteShow(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        QTest::qFail("cannot write the show file", __FILE__, __LINE__);
    return path;
}

// A picture whose left half is red and right half blue, so turns and flips
// show.
QString HalvesPicture(const ScratchFolder& scratch)
{
    const QString path = scratch.file(QStringLiteral("halves.bmp"));
    TDibGraphic picture = FlatPicture(80, 40, qRgb(30, 30, 220));
    PaintColumns(picture, 0, 40, qRgb(220, 30, 30));
    if (!SavePictureFile(picture, path, 0))
        QTest::qFail("cannot write the picture", __FILE__, __LINE__);
    return path;
}

QImage Rgb32(const TDibGraphic& picture)
{
    return picture.ToQImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestDesignerFramePictures : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ClearSettingsStore();
        DialogSeam::Reset();
        DialogSeam::Enable();
    }
    void cleanup()
    {
        DialogSeam::Disable();
        DialogSeam::Reset();
    }

    void openedShowIsWholeAtOnceAndItsPicturesFollow()
    {
        ScratchFolder scratch;
        const ColourPictures pictures(scratch, QStringLiteral("p"), 10);
        const QString halves = HalvesPicture(scratch);
        const QString show = WriteShow(scratch.file(QStringLiteral("show.ssh")),
            ShowText(pictures.paths) + "[halves.bmp]\r\nSourcePic=" + halves.toUtf8()
                + "\r\nRot=90\r\nHorz=1\r\nBright=12\r\nCont=-2\r\nDescription0=turned\r\n");
        QString error;
        const std::vector<TFrameContent> sections = ReadShowFile(show, &error);
        QVERIFY(error.isEmpty());

        PoolGate gate;
        QVERIFY(gate.Holding());
        TShowEditor editor(0, 20, 0);
        editor.show();
        QVERIFY(editor.LoadShow(show));

        // Every frame with everything but its picture, and the window runs.
        QCOMPARE(editor.FrameCount(), int(sections.size()) + 1);
        QVERIFY(EventLoopRuns());
        QCOMPARE(editor.PendingPictures(), int(sections.size()));
        for (int slot = 0; slot < int(sections.size()); ++slot) {
            const TKest* frame = editor.Frame(slot);
            const TFrameContent content = frame->Content();
            QCOMPARE(content.Name, sections[size_t(slot)].Name);
            QCOMPARE(content.Caption, sections[size_t(slot)].Caption);
            QCOMPARE(content.SourcePath, sections[size_t(slot)].SourcePath);
            QVERIFY(content.Record == sections[size_t(slot)].Record);
            QVERIFY(frame->ShownPicture().IsEmpty());
            QVERIFY(!frame->ToolBar1->isEnabled());
        }
        TKest* turned = editor.Frame(int(sections.size()) - 1);
        QCOMPARE(turned->Record.RotationSum, 90);
        QVERIFY(turned->Record.FlipHorizontal);
        QCOMPARE(turned->Record.Contrast, -2);

        // Save writes the show as read; Build makes each picture from its
        // source and edits without waiting for the small ones.
        const QString saved = scratch.file(QStringLiteral("saved.ssh"));
        QVERIFY(editor.SaveShow(saved));
        const std::vector<TFrameContent> written = ReadShowFile(saved, &error);
        QCOMPARE(written.size(), sections.size());
        for (size_t i = 0; i < sections.size(); ++i) {
            QCOMPARE(written[i].Name, sections[i].Name);
            QCOMPARE(written[i].SourcePath, sections[i].SourcePath);
            QCOMPARE(written[i].Transition, sections[i].Transition);
            QCOMPARE(written[i].Speed, sections[i].Speed);
            QCOMPARE(written[i].Description, sections[i].Description);
            QVERIFY(written[i].Record == sections[i].Record);
        }
        const QString folder = scratch.folder(QStringLiteral("built"));
        editor.BuildShowFolder(folder);
        QVERIFY2(DialogSeam::Boxes().isEmpty(), qPrintable(DialogSeam::Boxes().value(0).text));
        for (const TFrameContent& section : sections)
            QVERIFY2(QFile::exists(folder + u'/' + section.Name.toLower()), qPrintable(section.Name));
        TDibGraphic built;
        QVERIFY(LoadPictureFile(folder + QStringLiteral("/halves.bmp"), built));
        QCOMPARE(QSize(built.Width(), built.Height()), QSize(40, 80));
        QCOMPARE(editor.PendingPictures(), int(sections.size()));

        gate.Open();
        QTRY_COMPARE_WITH_TIMEOUT(editor.PendingPictures(), 0, Patience);
        for (int slot = 0; slot < pictures.paths.size(); ++slot) {
            QVERIFY2(pictures.Shows(editor.Frame(slot)), qPrintable(editor.Frame(slot)->Name()));
            QVERIFY(editor.Frame(slot)->ToolBar1->isEnabled());
        }
        // The stored edits reached the picture, in the reader's order, and
        // the edit list is still the one the build used.
        TDibGraphic expected;
        QVERIFY(MakeFullSizePicture(halves, turned->Edits, expected));
        QCOMPARE(Rgb32(turned->ShownPicture()), Rgb32(expected));
        QCOMPARE(Rgb32(turned->ShownPicture()), Rgb32(built));
        QVERIFY(turned->Record == sections.back().Record);
        QVERIFY(turned->ToolBar1->isEnabled());
    }

    void picturesFollowTheirContentThroughMovesDeletesAndReloads()
    {
        ScratchFolder scratch;
        const ColourPictures pictures(scratch, QStringLiteral("m"), 5);
        const QString show = WriteShow(scratch.file(QStringLiteral("show.ssh")), ShowText(pictures.paths.mid(0, 4)));
        PoolGate gate;
        QVERIFY(gate.Holding());
        TShowEditor editor(0, 20, 0);
        QVERIFY(editor.LoadShow(show));
        const auto numberOf = [&editor](int slot) { return editor.Frame(slot)->FrameNumber; };
        editor.MoveFrameDown(numberOf(0)); // m1 m0 m2 m3
        editor.MoveFrameUp(numberOf(3)); // m1 m0 m3 m2
        editor.DeleteFrame(numberOf(1));
        // A frame that takes another picture while its own is on the way
        // keeps the one it took.
        TKest* reloaded = editor.Frame(2);
        reloaded->SetName(QStringLiteral("m4.bmp"));
        reloaded->SourcePath = pictures.paths[4];
        QVERIFY(reloaded->LoadPicture());
        QCOMPARE(editor.PendingPictures(), 3);

        gate.Open();
        QTRY_COMPARE_WITH_TIMEOUT(editor.PendingPictures(), 0, Patience);
        QVERIFY(ShownPicturePool()->waitForDone(Patience));
        QCoreApplication::sendPostedEvents();
        const QStringList order { "m1.jpg", "m0.bmp", "m4.bmp", "m2.bmp" };
        for (int slot = 0; slot < order.size(); ++slot) {
            QCOMPARE(editor.Frame(slot)->Name(), order[slot]);
            QVERIFY2(pictures.Shows(editor.Frame(slot)), qPrintable(order[slot]));
        }
        // The deleted frame got its picture too, and shows it when undeleted.
        TKest* deleted = editor.Frame(1);
        QVERIFY(deleted->Deleted);
        QVERIFY(deleted->IS1->isHidden());
        deleted->ToolUndeleteClick();
        QVERIFY(!deleted->IS1->isHidden());
        QVERIFY(deleted->ToolBar1->isEnabled());
    }

    void anotherShowOrAnotherEditorKeepsItsOwnPictures()
    {
        ScratchFolder scratch;
        const ColourPictures first(scratch, QStringLiteral("a"), 6);
        const ColourPictures second(scratch, QStringLiteral("b"), 6, 6);
        const QString firstShow = WriteShow(scratch.file(QStringLiteral("a.ssh")), ShowText(first.paths));
        const QString secondShow = WriteShow(scratch.file(QStringLiteral("b.ssh")), ShowText(second.paths));

        PoolGate gate;
        QVERIFY(gate.Holding());
        // An editor that goes while its pictures are on the way...
        auto gone = std::make_unique<TShowEditor>(0, 20, 0);
        QVERIFY(gone->LoadShow(secondShow));
        // ... and one that opens a second show before the first has come.
        TShowEditor editor(0, 20, 0);
        QVERIFY(editor.LoadShow(firstShow));
        QVERIFY(editor.LoadShow(secondShow));
        QCOMPARE(editor.FrameCount(), 13);
        gone.reset();

        gate.Open();
        QTRY_COMPARE_WITH_TIMEOUT(editor.PendingPictures(), 0, Patience);
        QVERIFY(ShownPicturePool()->waitForDone(Patience));
        QCoreApplication::sendPostedEvents();
        for (int slot = 0; slot < 12; ++slot) {
            const ColourPictures& pictures = slot < 6 ? first : second;
            QVERIFY2(pictures.Shows(editor.Frame(slot)), qPrintable(editor.Frame(slot)->Name()));
        }
        QVERIFY(editor.TrailingFrame()->ShownPicture().IsEmpty());
    }

    // The main window is free as soon as the frames stand; closing it while
    // pictures are on the way loses nothing that was asked for.
    void designerOpensAShowWithoutWaitingAndClosesWhileItFills()
    {
        ScratchFolder scratch;
        const QString folder = scratch.folder(QStringLiteral("pics"));
        const ColourPictures pictures(scratch, QStringLiteral("pics/w"), 8);
        const QString show = WriteShow(scratch.file(QStringLiteral("show.ssh")), ShowText(pictures.paths));
        StoreReturningUser(folder);
        auto form = StartDesigner();
        PoolGate gate;
        QVERIFY(gate.Holding());
        form->OpenShowFile(show);
        TShowEditor* editor = form->Editor();
        QVERIFY(editor);
        QCOMPARE(editor->FrameCount(), 9);
        QCOMPARE(editor->PendingPictures(), 8);
        QVERIFY(!form->Busy());
        QVERIFY(form->ActSave->isEnabled() && form->ActExport->isEnabled() && form->ActOpen->isEnabled());
        QVERIFY(form->Browser()->Addallpictures1->isEnabled());
        QVERIFY(EventLoopRuns());

        // The folder's pictures added now get frames after the show's, and
        // their pictures come with the show's.
        form->Browser()->Addallpictures1->trigger();
        QCOMPARE(editor->FrameCount(), 17);
        QCOMPARE(editor->PendingPictures(), 16);

        gate.Open();
        QTRY_COMPARE_WITH_TIMEOUT(editor->PendingPictures(), 0, Patience);
        for (int slot = 0; slot < 16; ++slot) {
            const TKest* frame = editor->Frame(slot);
            const QString source = QFileInfo(frame->SourcePath).fileName();
            QVERIFY2(Near(MiddleOf(frame), pictures.colours.at(source)), qPrintable(frame->Name()));
        }

        PoolGate again;
        QVERIFY(again.Holding());
        form->OpenShowFile(show);
        QCOMPARE(editor->PendingPictures(), 8);
        form.reset();
        again.Open();
        QVERIFY(ShownPicturePool()->waitForDone(Patience));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

MORVELL_TEST_MAIN(TestDesignerFramePictures)
#include "test_designer_framepictures.moc"
