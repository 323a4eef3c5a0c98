#pragma once
// The control words the rich-text reader acts on; every other one is
// passed over.
#include <string_view>

enum class RtfWord {
    Other,
    SkippedDestination,
    FontTable,
    ColourTable,
    Font,
    FontCharset,
    CodePage,
    Red,
    Green,
    Blue,
    Unicode,
    Paragraph,
    Line,
    Tab,
    AnsiCodePage,
    UnicodeSkip,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    FontSize,
    ColourIndex,
    Plain,
    ParagraphDefaults,
    AlignLeft,
    AlignRight,
    AlignCentre,
    Justify,
    EmDash,
    EnDash,
    Bullet,
    LeftQuote,
    RightQuote,
    LeftDoubleQuote,
    RightDoubleQuote,
    Binary,
};

// The word a control word's name stands for; Other for every name not read.
RtfWord RtfWordOf(std::string_view name);
