#include "rtfwords.h"

#include <unordered_map>

// One look-up per control word: a text that changes format at every word
// has a control word every few characters.
RtfWord RtfWordOf(std::string_view name)
{
    static const std::unordered_map<std::string_view, RtfWord> words = [] {
        std::unordered_map<std::string_view, RtfWord> table {
            { "fonttbl", RtfWord::FontTable },
            { "colortbl", RtfWord::ColourTable },
            { "f", RtfWord::Font },
            { "fcharset", RtfWord::FontCharset },
            { "cpg", RtfWord::CodePage },
            { "red", RtfWord::Red },
            { "green", RtfWord::Green },
            { "blue", RtfWord::Blue },
            { "u", RtfWord::Unicode },
            { "par", RtfWord::Paragraph },
            { "sect", RtfWord::Paragraph },
            { "page", RtfWord::Paragraph },
            { "line", RtfWord::Line },
            { "tab", RtfWord::Tab },
            { "ansicpg", RtfWord::AnsiCodePage },
            { "uc", RtfWord::UnicodeSkip },
            { "b", RtfWord::Bold },
            { "i", RtfWord::Italic },
            { "ul", RtfWord::Underline },
            { "ulnone", RtfWord::UnderlineNone },
            { "fs", RtfWord::FontSize },
            { "cf", RtfWord::ColourIndex },
            { "plain", RtfWord::Plain },
            { "pard", RtfWord::ParagraphDefaults },
            { "ql", RtfWord::AlignLeft },
            { "qr", RtfWord::AlignRight },
            { "qc", RtfWord::AlignCentre },
            { "qj", RtfWord::Justify },
            { "emdash", RtfWord::EmDash },
            { "endash", RtfWord::EnDash },
            { "bullet", RtfWord::Bullet },
            { "lquote", RtfWord::LeftQuote },
            { "rquote", RtfWord::RightQuote },
            { "ldblquote", RtfWord::LeftDoubleQuote },
            { "rdblquote", RtfWord::RightDoubleQuote },
            { "bin", RtfWord::Binary },
        };
        for (const char* skipped : { "info", "stylesheet", "pict", "object", "header", "footer", "headerl", "headerr",
                 "headerf", "footerl", "footerr", "footerf", "footnote", "field", "fldinst", "xe", "tc", "themedata",
                 "colorschememapping", "latentstyles", "datastore", "listtable", "listoverridetable", "rsidtbl",
                 "generator", "filetbl", "revtbl", "pgdsctbl", "mmathPr", "nonshppict", "bkmkstart", "bkmkend" })
            table.emplace(skipped, RtfWord::SkippedDestination);
        return table;
    }();
    const auto found = words.find(name);
    return found == words.end() ? RtfWord::Other : found->second;
}
