// The card window: pictures handed over, the caption dialog, and cards
// printed through the real print path into PDFs that are read back.
#include "cardwindow.h"
#include "captiondialog.h"
#include "dialogs.h"
#include "imagescrollbox.h"
#include "pdfraster.h"
#include "picturefiles.h"
#include "printer.h"
#include "shelldialogs.h"
#include "statusbar.h"
#include "testenv.h"
#include "testpictures.h"
#include "testtoolhost.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {
const QRgb Red = qRgb(255, 0, 0);
constexpr int RasterDpi = 50;

bool IsRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}
bool IsDark(QRgb pixel)
{
    return qRed(pixel) < 110 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}
// Dark (text) pixels of a part of the page.
QRect TextIn(const QImage& page, const QRect& part)
{
    return BoundsOf(page.copy(part), IsDark).translated(part.topLeft());
}
} // namespace

// Cards go to a PDF on US Letter at 300 dpi with half-inch margins, read
// back at 50 dpi (one raster pixel is 1/50 inch).
class TestCardForm : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_pdf;
    QString m_portrait; // 600 x 800 red
    QString m_landscape; // 800 x 600 red
    TestToolHost m_host;
    int m_printed = 0;

    std::unique_ptr<TCardWindow> FormWith(const QString& picture)
    {
        auto form = std::make_unique<TCardWindow>(&m_host);
        form->show();
        if (!form->LoadPicture(picture))
            qWarning("the picture was not loaded");
        return form;
    }
    static void EnterCaption(TCardWindow& form, const QString& text, bool ok)
    {
        DialogSeam::QueueModalHandler([text, ok](QDialog& dialog) {
            auto& caption = static_cast<TCaptionDialog&>(dialog);
            caption.Edit1->setText(text);
            QTest::mouseClick(ok ? caption.ToolButton1 : caption.ToolButton2, Qt::LeftButton);
        });
        form.ActCaption->trigger();
    }
    QImage PrintedPage(TCardWindow& form)
    {
        form.ActPrint->trigger();
        const QList<QImage> pages = RasterisePdf(m_pdf, RasterDpi);
        return pages.size() == 1 ? pages[0] : QImage();
    }

private slots:
    void initTestCase()
    {
        m_portrait = m_dir.filePath(QStringLiteral("portrait.bmp"));
        m_landscape = m_dir.filePath(QStringLiteral("landscape.bmp"));
        QVERIFY(SavePictureFile(FlatPicture(600, 800, Red), m_portrait, 0));
        QVERIFY(SavePictureFile(FlatPicture(800, 600, Red), m_landscape, 0));
    }
    void init()
    {
        m_pdf = m_dir.filePath(QStringLiteral("card%1.pdf").arg(++m_printed));
        SetPrintDialogRunner([this](QPrinter& device, QWidget*) {
            device.setOutputFormat(QPrinter::PdfFormat);
            device.setOutputFileName(m_pdf);
            device.setResolution(300);
            device.setPageSize(QPageSize(QPageSize::Letter));
            device.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
            return true;
        });
    }
    void cleanup() { SetPrintDialogRunner({}); }

    void loadPicture()
    {
        ScopedDialogSeam seam;
        auto form = FormWith(m_portrait);
        QCOMPARE(form->SB1->SimpleText(), QStringLiteral("portrait.bmp (600*800)"));
        QCOMPARE(form->OpenDialog1->FileName, m_portrait);
        QVERIFY(form->ActPrint->isEnabled());
        // A file that cannot be read is told and changes nothing.
        QVERIFY(!form->LoadPicture(m_dir.filePath(QStringLiteral("missing.jpg"))));
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(form->OpenDialog1->FileName, m_portrait);
        QCOMPARE(form->IS1->Graphic().Width(), 600);
        form->activateWindow();
        QTRY_VERIFY(m_host.substitutes.contains(qMakePair(4, QStringLiteral("Card"))));
    }

    // A portrait picture: a landscape sheet, the picture and the caption on
    // the right half, the credits in the lower left corner of the back.
    void portraitCard()
    {
        ScopedDialogSeam seam;
        auto form = FormWith(m_portrait);
        EnterCaption(*form, QStringLiteral("Happy birthday"), true);
        const QImage page = PrintedPage(*form);
        QCOMPARE(page.size(), QSize(550, 425));
        const QRect picture = BoundsOf(page, IsRed);
        QVERIFY2(picture.left() > 275 && picture.right() < 525, qPrintable(QStringLiteral("%1").arg(picture.left())));
        QVERIFY(qAbs(picture.width() * 4 - picture.height() * 3) < 8);
        const QRect back = TextIn(page, QRect(0, 0, 275, 425));
        QVERIFY(!back.isEmpty());
        QVERIFY2(back.left() < 40 && back.top() > 300, qPrintable(QStringLiteral("%1, %2").arg(back.left()).arg(back.top())));
        const QRect caption = TextIn(page, QRect(275, picture.bottom() + 1, 275, 425 - picture.bottom() - 1));
        QVERIFY(!caption.isEmpty());
        QVERIFY(qAbs(caption.center().x() - 400) < 25);
        // Text is placed by its top: the caption's cell ends 20 printer
        // pixels above the printable area's bottom (raster row 400), and
        // the lowest credit line's cell one line above it.
        QVERIFY2(caption.bottom() >= 390 && caption.bottom() < 400, qPrintable(QString::number(caption.bottom())));
        QVERIFY2(back.bottom() >= 388 && back.bottom() < 396, qPrintable(QString::number(back.bottom()))); // centred under the front half of the printable area
        QVERIFY(DialogSeam::Boxes().isEmpty());
        QCOMPARE(form->SB2->SimpleText(), QStringLiteral("Card printed"));
        // The next picture has not been printed.
        QVERIFY(form->LoadPicture(m_landscape));
        QCOMPARE(form->SB2->SimpleText(), QString());
    }

    // A landscape picture: a portrait sheet, the picture in the lower half,
    // the credits turned at the top right of the back.
    void landscapeCard()
    {
        ScopedDialogSeam seam;
        auto form = FormWith(m_landscape);
        const QImage page = PrintedPage(*form);
        QCOMPARE(page.size(), QSize(425, 550));
        const QRect picture = BoundsOf(page, IsRed);
        QVERIFY(picture.top() > 275 && picture.bottom() < 525);
        const QRect back = TextIn(page, QRect(0, 0, 425, 275));
        QVERIFY(!back.isEmpty());
        // Turned about their corners at the right edge: they run leftwards
        // and upwards from there, inside the printable area.
        QVERIFY2(back.right() > 390 && back.right() <= 401 && back.top() >= 23 && back.top() <= 30 && back.bottom() < 100,
            qPrintable(QStringLiteral("%1, %2, %3").arg(back.right()).arg(back.top()).arg(back.bottom())));
        // No caption: nothing dark on the front.
        QVERIFY(TextIn(page, QRect(0, 275, 425, 275)).isEmpty());
    }

    // Cancel in the caption dialog drops the caption from the next card.
    void cancelledCaption()
    {
        ScopedDialogSeam seam;
        auto form = FormWith(m_portrait);
        EnterCaption(*form, QStringLiteral("Greetings"), true);
        EnterCaption(*form, QStringLiteral("Greetings"), false);
        QVERIFY(form->CardForm3->Edit1->text().isEmpty());
        const QImage page = PrintedPage(*form);
        const QRect picture = BoundsOf(page, IsRed);
        QVERIFY(TextIn(page, QRect(275, picture.bottom() + 1, 275, 425 - picture.bottom() - 1)).isEmpty());
    }

    // Return in the edit box is O.K.: the dialog closes and the card
    // carries the caption typed.
    void returnInTheCaptionIsOk()
    {
        ScopedDialogSeam seam;
        auto form = FormWith(m_portrait);
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            auto& caption = static_cast<TCaptionDialog&>(dialog);
            QTest::keyClicks(caption.Edit1, QStringLiteral("Hello"));
            QTest::keyClick(caption.Edit1, Qt::Key_Return);
        });
        form->ActCaption->trigger();
        QCOMPARE(DialogSeam::Dialogs().size(), 1);
        QCOMPARE(DialogSeam::Dialogs()[0].result, int(QDialog::Accepted));
        QCOMPARE(form->CardForm3->Edit1->text(), QStringLiteral("Hello"));
        const QImage page = PrintedPage(*form);
        const QRect picture = BoundsOf(page, IsRed);
        QVERIFY(!TextIn(page, QRect(275, picture.bottom() + 1, 275, 425 - picture.bottom() - 1)).isEmpty());
    }

    // A cancelled print dialog prints nothing.
    void cancelledPrint()
    {
        ScopedDialogSeam seam;
        auto form = FormWith(m_portrait);
        SetPrintDialogRunner([](QPrinter&, QWidget*) { return false; });
        form->ActPrint->trigger();
        QVERIFY(!QFile::exists(m_pdf));
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    // An output the device cannot write is told, and not reported as printed.
    void failedOutputIsReported()
    {
        ScopedDialogSeam seam;
        auto form = FormWith(m_portrait);
        m_pdf = m_dir.filePath(QStringLiteral("missing/card.pdf"));
        form->ActPrint->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].caption, QStringLiteral("Morvell!"));
        QVERIFY(DialogSeam::Boxes()[0].text.startsWith(QStringLiteral("The card was not printed.")));
        QVERIFY(form->SB2->SimpleText().isEmpty());
        QVERIFY(!QFile::exists(m_pdf));
        QVERIFY(!Printer().Printing());
    }

    // A caption too tall for the card is refused before anything is printed.
    void captionTooTall()
    {
        ScopedDialogSeam seam;
        auto form = FormWith(m_landscape);
        EnterCaption(*form, QStringLiteral("Huge"), true);
        QFont huge = form->CardForm3->Edit1->font();
        huge.setPixelSize(2000);
        form->CardForm3->Edit1->setFont(huge);
        form->ActPrint->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Boxes()[0].text.contains(QStringLiteral("caption")));
        QVERIFY(!QFile::exists(m_pdf));
    }
};

MORVELL_TEST_MAIN(TestCardForm)
#include "test_cardwindow.moc"
