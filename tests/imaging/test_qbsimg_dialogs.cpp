#include "dialogs.h"
#include "formprint.h"
#include "imagetransforms.h"
#include "pdfraster.h"
#include "picturewindow.h"
#include "printer.h"
#include "qbsimg.h"
#include "regstore.h"
#include "spinedit.h"
#include "testenv.h"
#include "testpictures.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>

namespace {
template <typename T> T* Find(QDialog& dialog, const char* name)
{
    T* child = dialog.findChild<T*>(name);
    if (!child)
        qFatal("no %s in the dialog", name);
    return child;
}

// Types text into a dialog's field and presses OK, or presses Cancel.
std::function<void(QDialog&)> Answer(const QString& field, const QString& text, bool ok = true)
{
    return [=](QDialog& dialog) {
        if (auto* edit = dialog.findChild<QLineEdit*>(field))
            edit->setText(text);
        else
            Find<QComboBox>(dialog, field.toLatin1())->setEditText(text);
        Find<QPushButton>(dialog, ok ? "ButOk" : "BitBtn3")->click();
    };
}

// Makes a help page below an install folder and names that folder in the
// store, so the dialogs' help can be followed to a file.
QString InstallHelpPage(const QString& root, const QString& helpFile, const QString& page)
{
    const QString folder = root + "/install/" + helpFile;
    QDir().mkpath(folder);
    QFile file(folder + "/" + page);
    file.open(QIODevice::WriteOnly);
    TRegistry registry;
    registry.OpenKey("\\Software\\quorbin\\morvell", true);
    registry.WriteString("Folder", root + "/install");
    return folder + "/" + page;
}
} // namespace

class TestQbsImgDialogs : public QObject {
    Q_OBJECT
    TestEnvironment m_env;

private slots:
    void init()
    {
        DialogSeam::Reset();
        DialogSeam::Enable();
    }
    void cleanup()
    {
        DialogSeam::Disable();
        SetPrintDialogRunner({});
    }

    void rotateByTypedAngle_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("degrees"); // 0: unchanged
        QTest::newRow("45") << "45" << true << 45;
        QTest::newRow("-90") << "-90" << true << -90;
        QTest::newRow("blanks around") << " 180 " << true << 180;
        QTest::newRow("cancel") << "45" << false << 0;
    }
    void rotateByTypedAngle()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(int, degrees);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        TDibGraphic picture = FlatPicture(30, 20, qRgb(10, 200, 90));
        PaintColumns(picture, 0, 5, qRgb(250, 250, 0));
        parts.view->Graphic() = picture;
        DialogSeam::QueueModalHandler(Answer("EdAngle", typed, ok));
        img.RotArb();
        if (degrees)
            RotatePicture(picture, degrees);
        QVERIFY(SamePicture(parts.view->Graphic(), picture));
        QCOMPARE(DialogSeam::Dialogs().first().title, QString("Rotate"));
    }

    void typedTextThatIsNoNumberThrows_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("rotate") << "EdAngle";
        QTest::newRow("scale") << "CBPC";
    }
    void typedTextThatIsNoNumberThrows()
    {
        QFETCH(QString, field);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        parts.view->Graphic() = FlatPicture(30, 20, qRgb(10, 200, 90));
        parts.view->SetZoomPercent(50);
        DialogSeam::QueueModalHandler(Answer(field, "4five"));
        try {
            field == "EdAngle" ? img.RotArb() : img.Scale();
            QFAIL("no error");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString(error.what()), QString("'4five' is not a valid integer value"));
        }
        QCOMPARE(parts.view->Graphic().Width(), 30);
        QCOMPARE(parts.view->ZoomPercent(), 50.0);
    }

    void scaleSetsTheViewsZoom_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("percent");
        QTest::newRow("listed 150") << "150" << true << 150.0;
        QTest::newRow("typed 33") << "33" << true << 33.0;
        QTest::newRow("cancel") << "150" << false << 80.0;
    }
    void scaleSetsTheViewsZoom()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(double, percent);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        parts.view->Graphic() = FlatPicture(30, 20, qRgb(10, 200, 90));
        parts.view->SetZoomPercent(80);
        QString startText;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            startText = Find<QComboBox>(dialog, "CBPC")->currentText();
            Answer("CBPC", typed, ok)(dialog);
        });
        img.Scale();
        QCOMPARE(startText, QString("100"));
        QCOMPARE(parts.view->ZoomPercent(), percent);
        QCOMPARE(parts.view->Graphic().Width(), 30);
    }

    void printModeEnablesItsSizeFields_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<bool>("width");
        QTest::addColumn<bool>("height");
        QTest::addColumn<int>("mode");
        QTest::newRow("original") << "RadOriginal" << false << false << 0;
        QTest::newRow("full page") << "RadFullPage" << false << false << 1;
        QTest::newRow("width") << "RadWidth" << true << false << 2;
        QTest::newRow("height") << "RadHeight" << false << true << 3;
        QTest::newRow("width and height") << "RadWidthHeight" << true << true << 4;
        QTest::newRow("stretch") << "RadStretch" << false << false << 5;
    }
    void printModeEnablesItsSizeFields()
    {
        QFETCH(QString, radio);
        QFETCH(bool, width);
        QFETCH(bool, height);
        QFETCH(int, mode);
        TFormPrint form;
        const char* names[] = { "SpinWidth", "LabWidth", "SpinHeight", "LabHeight" };
        for (const char* name : names)
            QVERIFY(!form.findChild<QWidget*>(name)->isEnabled());
        Find<QRadioButton>(form, radio.toLatin1())->click();
        QCOMPARE(form.findChild<QWidget*>("SpinWidth")->isEnabled(), width);
        QCOMPARE(form.findChild<QWidget*>("LabWidth")->isEnabled(), width);
        QCOMPARE(form.findChild<QWidget*>("SpinHeight")->isEnabled(), height);
        QCOMPARE(form.findChild<QWidget*>("LabHeight")->isEnabled(), height);
        Find<QPushButton>(form, "ButOk")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(int(form.PrintMode), mode);
    }

    void printWritesThePictureInTheChosenMode()
    {
        const QString pdf = m_env.makeFolder("print") + "/stretch.pdf";
        SetPrintDialogRunner([&](QPrinter& device, QWidget*) {
            device.setOutputFormat(QPrinter::PdfFormat);
            device.setOutputFileName(pdf);
            device.setPageMargins(QMarginsF(0, 0, 0, 0));
            return true;
        });
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        parts.view->Graphic() = FlatPicture(30, 20, qRgb(10, 200, 90));
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            Find<QRadioButton>(dialog, "RadWidthHeight")->click();
            Find<TCSpinEdit>(dialog, "SpinWidth")->SetValue(4);
            Find<TCSpinEdit>(dialog, "SpinHeight")->SetValue(2);
            Find<QPushButton>(dialog, "ButOk")->click();
        });
        img.Print();
        const QList<QImage> pages = RasterisePdf(pdf, 50);
        QCOMPARE(pages.size(), 1);
        const QRect printed = BoundsOf(pages[0], [](QRgb c) { return qGreen(c) > 150 && qRed(c) < 60; });
        QVERIFY2(qAbs(printed.width() - 200) <= 2 && qAbs(printed.height() - 100) <= 2,
            qPrintable(QString("%1 x %2").arg(printed.width()).arg(printed.height())));
    }

    void printDialogCancelledAsksNothingMore()
    {
        SetPrintDialogRunner([](QPrinter&, QWidget*) { return false; });
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        parts.view->Graphic() = FlatPicture(30, 20, qRgb(10, 200, 90));
        img.Print();
        QCOMPARE(DialogSeam::Dialogs().size(), 0);
    }

    void helpButtonsOpenTheirPages_data()
    {
        QTest::addColumn<int>("dialog"); // 0 rotate, 1 scale, 2 print
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("helpFile");
        QTest::addColumn<QString>("page");
        QTest::newRow("rotate") << 0 << "BitBtn2"
                                << "capture"
                                << "orientation.htm";
        QTest::newRow("scale") << 1 << "BitBtn2"
                               << "thumb"
                               << "image_scale.htm";
        QTest::newRow("print") << 2 << "ButHelp"
                               << "capture"
                               << "printing_options.htm";
    }
    void helpButtonsOpenTheirPages()
    {
        QFETCH(int, dialog);
        QFETCH(QString, button);
        QFETCH(QString, helpFile);
        QFETCH(QString, page);
        const QString expected = InstallHelpPage(m_env.root(), helpFile, page);
        SetPrintDialogRunner([](QPrinter&, QWidget*) { return true; });
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        DialogSeam::QueueModalHandler([&](QDialog& shown) { Find<QPushButton>(shown, button.toLatin1())->click(); });
        if (dialog == 0)
            img.RotArb();
        else if (dialog == 1)
            img.Scale();
        else
            img.Print();
        QCOMPARE(DialogSeam::OpenedUrls(), QList<QUrl> { QUrl::fromLocalFile(expected) });
    }
};

MORVELL_TEST_MAIN(TestQbsImgDialogs)
#include "test_qbsimg_dialogs.moc"
