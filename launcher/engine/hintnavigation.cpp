/*
 * Reads the user-edited tips file once into an IniDocument and steps a THintNavigator through its
 * numbered sections. Next and Previous change HintNo, fall back to 1 or to LastHint when that
 * section is missing, and call show, which fills Lines and HelpRef from the section. The free
 * functions read and write the stored starting number and the show-at-start flag, and HintAfter
 * and HintBefore keep the arithmetic inside int.
 */
#include "hintnavigation.h"

#include "outsidefile.h"
#include "paths.h"
#include "regstore.h"

#include <QRegularExpression>
#include <climits>

namespace {
const QString HelpRefKey = QStringLiteral("Help Ref");

std::optional<int> sectionNumber(const QString& name)
{
    // The pattern allows at most ten digits, an optional sign and surrounding blanks; toInt then
    // rejects ten-digit values beyond int, such as "9999999999".
    static const QRegularExpression digits(QStringLiteral("^\\s*[+-]?\\d{1,10}\\s*$"));
    if (!digits.match(name).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = name.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
} // namespace

QString FindTipsFile(const QString& folder)
{
    return ResolveInFolder(folder, QLatin1String(TipsFileName));
}

bool IsSafeHelpRef(const QString& helpRef)
{
    // The book part must be a bare name ending in .chm, and the topic may hold only the listed
    // characters; the slash after :: is optional.
    static const QRegularExpression shape(
        QStringLiteral("^([A-Za-z0-9_][A-Za-z0-9_ .-]*\\.chm)::/?([A-Za-z0-9_][A-Za-z0-9_ ./-]*(#[A-Za-z0-9_.-]*)?)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = shape.match(helpRef.trimmed());
    if (!match.hasMatch())
        return false;
    const QString topic = match.captured(2);
    // Any ".." path component and any empty component from "//" is rejected, so the topic cannot
    // climb out of the book.
    return !topic.split(u'/').contains(QStringLiteral("..")) && !topic.contains(QStringLiteral("//"));
}

THintNavigator::THintNavigator(const IniDocument& tips)
    : m_tips(tips)
{
}

THintNavigator THintNavigator::FromFile(const QString& tipsFile, QString* errorText)
{
    // An empty path, which FindTipsFile gives when there is no file, yields a navigator with no
    // hints and no error.
    if (tipsFile.isEmpty())
        return THintNavigator(IniDocument());
    // Users edit the file; whatever it became, the launcher still starts.
    const TOutsideFile file = ReadOutsideFile(tipsFile, MaxTipsFileBytes);
    if (!file.Ok) {
        if (errorText)
            *errorText = QStringLiteral("The hints in \"%1\" cannot be shown. %2").arg(tipsFile, file.Problem);
        return THintNavigator(IniDocument());
    }
    return THintNavigator(IniDocument::FromBytes(file.Bytes));
}

QStringList THintNavigator::HintLines(int number) const
{
    QStringList lines = m_tips.KeyNames(QString::number(number));
    // Key names are the hint's lines; the "Help Ref" key is dropped in any letter case.
    lines.removeIf([](const QString& line) { return line.compare(HelpRefKey, Qt::CaseInsensitive) == 0; });
    return lines;
}

std::optional<int> THintNavigator::StartingHint(int stored) const
{
    // Only a section with at least one key counts as a hint, so an empty stored section falls back
    // to hint 1.
    if (!m_tips.KeyNames(QString::number(stored)).isEmpty())
        return stored;
    if (!m_tips.KeyNames(QStringLiteral("1")).isEmpty())
        return 1;
    return std::nullopt;
}

int THintNavigator::LastSectionNumber() const
{
    const QStringList names = m_tips.SectionNames();
    // The walk starts from the end, so the last numeric section in file order wins, not the
    // largest number: sections 1, 7, 3 give 3.
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        if (const std::optional<int> number = sectionNumber(names[i]))
            return *number;
    }
    return 0;
}

bool THintNavigator::show(int number)
{
    // A missing or empty section leaves Lines and HelpRef unchanged and returns false.
    if (m_tips.KeyNames(QString::number(number)).isEmpty())
        return false;
    Lines = HintLines(number);
    QString reference;
    m_tips.FindValue(QString::number(number), HelpRefKey, &reference);
    // An unsafe reference is dropped; a passing one is stored trimmed, in the form that was
    // checked.
    HelpRef = IsSafeHelpRef(reference) ? reference.trimmed() : QString();
    return true;
}

void THintNavigator::Next()
{
    HintNo = HintAfter(HintNo);
    // LastHint is set only here; until Next has run it keeps its initial 0, which is what Previous
    // falls back to.
    LastHint = LastSectionNumber();
    // Past the last hint, or at any gap in the numbering, the step wraps to 1.
    if (m_tips.KeyNames(QString::number(HintNo)).isEmpty())
        HintNo = 1;
    show(HintNo);
}

void THintNavigator::Previous()
{
    HintNo = HintBefore(HintNo);
    // A gap or a step before the first section jumps to LastHint; if that section has no lines
    // either, show leaves the old lines in place.
    if (m_tips.KeyNames(QString::number(HintNo)).isEmpty())
        HintNo = LastHint;
    show(HintNo);
}

int HintAfter(int number)
{
    // INT_MAX wraps to 1, the first hint.
    return number < INT_MAX ? number + 1 : 1;
}

int HintBefore(int number)
{
    // INT_MIN gives 0, which names no numbered hint unless a section "0" exists, so Previous then
    // jumps to LastHint.
    return number > INT_MIN ? number - 1 : 0;
}

std::optional<int> StoredHintToShow(bool force)
{
    const TRegIniFile key(QLatin1String(LauncherSettingsKey), false);
    // force skips the stored flag; the flag defaults to showing hints when it was never stored.
    const bool show = force || key.ReadBool(QString(), QStringLiteral("Show hint"), true);
    if (!show)
        return std::nullopt;
    return key.ReadInteger(QString(), QStringLiteral("Hint No"), 1);
}

bool StoreHintSettings(int lastShownHint, bool showAtStart)
{
    TRegIniFile key(QLatin1String(LauncherSettingsKey), true);
    // The number after the one shown is stored, so the next start opens on a new hint; e.g.
    // closing on hint 4 stores 5, and StartingHint falls back to 1 when hint 5 does not exist.
    const bool number = key.WriteInteger(QString(), QStringLiteral("Hint No"), HintAfter(lastShownHint));
    const bool box = key.WriteBool(QString(), QStringLiteral("Show hint"), showAtStart);
    // Both writes are attempted even when the first fails; the result is true only when both
    // succeed.
    return number && box;
}
