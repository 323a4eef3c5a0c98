#pragma once
// The hint of the day: the tips file beside the program ("morvelltips.txt",
// INI text, one section per hint named by its number, the hint's lines as key
// names, an optional "Help Ref"), the stepping forwards and backwards through
// it with wrap-around, and the two values the launcher keeps.
#include "inifile.h"

#include <QString>
#include <QStringList>
#include <optional>

inline constexpr char TipsFileName[] = "morvelltips.txt";
// The shipped file is some 3 KB; a thousand hints would be some 200 KB.
inline constexpr qint64 MaxTipsFileBytes = 1024 * 1024;
inline constexpr char LauncherSettingsKey[] = "Software\\Quorbin\\Morvell";

// The tips file in the folder, found without regard to case; empty when none.
QString FindTipsFile(const QString& folder);

// A help reference from the tips file is used only when it is a bare ".chm"
// name and a relative topic ("morvell.chm::/warp.htm"): the file is edited by
// users, and the reference goes to the help opener.
bool IsSafeHelpRef(const QString& helpRef);

// Steps through the hints of one tips file, read once.
class THintNavigator {
public:
    explicit THintNavigator(const IniDocument& tips);
    // A file that is no regular file or is larger than MaxTipsFileBytes gives
    // no hints, and errorText says why.
    static THintNavigator FromFile(const QString& tipsFile, QString* errorText = nullptr);

    // The lines of hint n (without "Help Ref"); empty when there is no such
    // hint or it has no lines.
    QStringList HintLines(int number) const;
    // The hint to show first for the stored number: that hint, else hint 1;
    // nothing when neither exists.
    std::optional<int> StartingHint(int stored) const;
    // The number of the file's last section, read as a number; sections
    // whose names are not numbers are passed over; 0 when there is none.
    int LastSectionNumber() const;

    // The window's fields: HintNo is set before the first Next.
    int HintNo = 0;
    int LastHint = 0;
    // What the window shows: the lines of the hint last found, and its help
    // reference (empty when it has none or an unsafe one).
    QStringList Lines;
    QString HelpRef;

    // Next: one hint on, past the last back to 1. Previous: one back, before
    // the first to LastHint. Both keep Lines when the file has no such hint.
    void Next();
    void Previous();

private:
    bool show(int number);
    IniDocument m_tips;
};

// One more or one less, never past the ends of int (the stored number may be
// anything a user typed).
int HintAfter(int number);
int HintBefore(int number);

// The hint to show at start (force: Help > Hint, shown even with "Show hint"
// off): the stored "Hint No" (default 1), or nothing when hints are off.
std::optional<int> StoredHintToShow(bool force);
// After the window closed: "Hint No" := the hint after the one shown last,
// "Show hint" := the box. The key is created when missing.
bool StoreHintSettings(int lastShownHint, bool showAtStart);
