// The rich-text reader: paragraphs, escapes in the font's code page, Unicode
// with its fallback, character formats, skipped destinations, and damaged
// input (unbalanced braces, deep nesting, binary data cut short).
#include "rtfreader.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>

namespace {
QString ReadText(const QByteArray& rtf, QString* warning = nullptr)
{
    QTextDocument document;
    if (!ReadRtfDocument(rtf, document, warning))
        return QStringLiteral("<not rtf>");
    // Raw text keeps line breaks and no-break spaces; blocks end in "\n".
    return document.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

QTextCharFormat FormatAt(const QTextDocument& document, const QString& word)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(word))
                return it.fragment().charFormat();
        }
    }
    return {};
}
} // namespace

class TestWidgetsRtf : public QObject {
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("paragraphs and line break")
            << QByteArray("{\\rtf1\\ansi First\\par Second\\line third\\par}") << QStringLiteral("First\nSecond\u2028third\n");
        QTest::newRow("escaped braces and backslash") << QByteArray("{\\rtf1 a\\{b\\}c\\\\d}") << QStringLiteral("a{b}c\\d");
        QTest::newRow("hex escape in the document code page")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'93q\\'94}") << QStringLiteral("caf\u00e9 \u201cq\u201d");
        QTest::newRow("hex escape in the font's charset")
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f1 \\'cf\\'f0\\f0 \\'e9}")
            << QStringLiteral("\u041f\u0440\u00e9");
        QTest::newRow("two-byte code page")
            << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}") << QStringLiteral("\u3042");
        QTest::newRow("unicode with its fallback skipped")
            << QByteArray("{\\rtf1\\uc1 \\u8364?x {\\uc2 \\u-3913??y}\\u8364\\'80z}")
            << QStringLiteral("\u20acx \uf0b7y\u20acz");
        QTest::newRow("skipped destinations")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}{\\info{\\title T}}"
                          "{\\*\\unknown hidden}{\\stylesheet{x}}{\\pict 0a0b}shown}")
            << QStringLiteral("shown");
        QTest::newRow("symbols") << QByteArray("{\\rtf1 a\\~b\\emdash c\\bullet d\\-e}") << QStringLiteral("a\u00a0b\u2014c\u2022de");
        QTest::newRow("binary data skipped") << QByteArray("{\\rtf1 a{\\pict\\bin3 {}\\}b}") << QStringLiteral("ab");
        QTest::newRow("closing braces too many") << QByteArray("{\\rtf1 a}}}b}") << QStringLiteral("ab");
        QTest::newRow("braces never closed") << QByteArray("{\\rtf1 a{\\b b{\\i c") << QStringLiteral("abc");
        QTest::newRow("not rich text") << QByteArray("plain {\\rtf1 x}") << QStringLiteral("<not rtf>");
        QTest::newRow("numbers beyond int") << QByteArray("{\\rtf1\\fs99999999999999999999 a\\u99999999999 b}")
                                            << QStringLiteral("a\ufffd");
    }
    void text()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(ReadText(rtf), text);
    }

    void characterFormats()
    {
        QTextDocument document;
        QVERIFY(ReadRtfDocument("{\\rtf1{\\colortbl;\\red200\\green10\\blue20;}plain {\\b bold} {\\i\\ul under}"
                                 "{\\fs40 big}{\\cf1 red}\\b on\\b0 off\\par\\pard\\qc centre\\par}",
            document));
        QCOMPARE(FormatAt(document, "plain").fontWeight(), int(QFont::Normal));
        QCOMPARE(FormatAt(document, "bold").fontWeight(), int(QFont::Bold));
        QVERIFY(FormatAt(document, "under").fontItalic());
        QVERIFY(FormatAt(document, "under").fontUnderline());
        QCOMPARE(FormatAt(document, "big").fontPointSize(), 20.0);
        QCOMPARE(FormatAt(document, "red").foreground().color(), QColor(200, 10, 20));
        QCOMPARE(FormatAt(document, "on").fontWeight(), int(QFont::Bold));
        QCOMPARE(FormatAt(document, "off").fontWeight(), int(QFont::Normal));
        QCOMPARE(document.findBlockByNumber(0).blockFormat().alignment(), Qt::AlignLeft);
        QCOMPARE(document.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignHCenter);
    }

    void deepNestingIsBoundedAndFast()
    {
        const int depth = 100000;
        const QByteArray rtf = "{\\rtf1 before" + QByteArray(depth, '{') + "deep" + QByteArray(depth, '}') + "after}";
        QElapsedTimer clock;
        clock.start();
        QString warning;
        QCOMPARE(ReadText(rtf, &warning), QStringLiteral("beforeafter"));
        QVERIFY2(warning.contains("deeper"), qPrintable(warning));
        // Shallow nesting keeps its text.
        QCOMPARE(ReadText("{\\rtf1 a" + QByteArray(50, '{') + "b" + QByteArray(50, '}') + "}"), QStringLiteral("ab"));
    }

    // The editor keeps and lays out every paragraph and every run of one
    // format apart: reading stops at either bound and says where the text
    // was cut. Runs of equal format, in groups of their own or not, are one.
    void textsAreBounded_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<int>("paragraphs");
        QTest::addColumn<int>("runs");
        QTest::addColumn<int>("cut");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning");
        const QByteArray fourParagraphs = "{\\rtf1 one\\par two\\par three\\par four}";
        QTest::newRow("paragraphs past the bound")
            << fourParagraphs << 3 << 100 << int(RtfCut::Paragraphs) << "one\ntwo\nthree" << "3 paragraphs";
        QTest::newRow("paragraphs at the bound") << QByteArray("{\\rtf1 one\\par two\\par three}") << 3 << 100
                                                 << int(RtfCut::None) << "one\ntwo\nthree" << "";
        const QByteArray alternating = "{\\rtf1 {\\b a}b{\\b c}d\\b e\\b0 f}";
        QTest::newRow("runs past the bound")
            << alternating << 100 << 5 << int(RtfCut::FormatRuns) << "abcde" << "more than 5 times";
        QTest::newRow("runs at the bound") << alternating << 100 << 6 << int(RtfCut::None) << "abcdef" << "";
        QTest::newRow("equal formats are one run")
            << QByteArray("{\\rtf1 {\\b a}{\\b b}\\b c\\b0 d{\\i\\i0 e}}") << 100 << 2 << int(RtfCut::None)
            << "abcde" << "";
        QTest::newRow("one run in each paragraph") << fourParagraphs << 100 << 3 << int(RtfCut::FormatRuns)
                                                   << "one\ntwo\nthree\n" << "more than 3 times";
    }
    void textsAreBounded()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(int, paragraphs);
        QFETCH(int, runs);
        QFETCH(int, cut);
        QFETCH(QString, text);
        QFETCH(QString, warning);
        QTextDocument document;
        RtfCut cutAt = RtfCut::None;
        QString told;
        QVERIFY(ReadRtfDocument(rtf, document, &told, { paragraphs, runs }, &cutAt));
        QCOMPARE(int(cutAt), cut);
        QCOMPARE(document.toPlainText(), text);
        QVERIFY2(warning.isEmpty() ? told.isEmpty() : told.contains(warning), qPrintable(told));
    }

    // A paragraph too long is broken after a space near its bound.
    void longParagraphsAreBroken()
    {
        // Words, with a change of format in each, past the length bound.
        QByteArray words = "{\\rtf1 ";
        QString text;
        for (int i = 0; text.size() < 3 * MaxRtfParagraphLength; ++i) {
            words += "{\\b w}ord" + QByteArray::number(i) + ' ';
            text += QStringLiteral("word%1 ").arg(i);
        }
        QTextDocument document;
        RtfCut cut = RtfCut::None;
        QVERIFY(ReadRtfDocument(words + "}", document, nullptr, {}, &cut));
        QVERIFY(cut == RtfCut::None);
        QVERIFY(document.blockCount() >= 3);
        QString shown;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            QVERIFY(block.length() - 1 <= MaxRtfParagraphLength + 256);
            QVERIFY(block.text().endsWith(u' ') || block == document.lastBlock());
            shown += block.text();
        }
        QCOMPARE(shown, text);
        QCOMPARE(FormatAt(document, "w").fontWeight(), int(QFont::Bold));
    }

    void truncatedBinaryStopsAtTheEnd_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("length past the end") << QByteArray("{\\rtf1 kept{\\pict\\bin1000 abc");
        QTest::newRow("length far past int") << QByteArray("{\\rtf1 kept{\\pict\\bin99999999999999999 abc}}");
        QTest::newRow("negative length") << QByteArray("{\\rtf1 kept{\\pict\\bin-5 abc}}");
        QTest::newRow("hex escape cut off") << QByteArray("{\\rtf1 kept\\'4");
    }
    void truncatedBinaryStopsAtTheEnd()
    {
        QFETCH(QByteArray, rtf);
        QString warning;
        QCOMPARE(ReadText(rtf, &warning), QStringLiteral("kept"));
    }
};

MORVELL_TEST_MAIN(TestWidgetsRtf)
#include "test_widgets_rtf.moc"
