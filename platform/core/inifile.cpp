#include "inifile.h"

#include "atomicfile.h"
#include "outsidefile.h"
#include "text.h"

#include <QFile>
#include <QLocale>
#include <sys/stat.h>

// ---- IniDocument ----

namespace {
// The first of duplicate names is the one reads see.
void InsertFirst(QHash<QString, int>& index, const QString& key, int position)
{
    if (!index.contains(key))
        index.insert(key, position);
}
} // namespace

QString IniDocument::Fold(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

IniDocument IniDocument::FromBytes(const QByteArray& bytes)
{
    QString text = DecodeText(bytes);
    // A second byte-order mark after the one DecodeText drops would otherwise
    // become part of the first line and not survive a write.
    qsizetype marks = 0;
    while (marks < text.size() && text[marks] == QChar(0xFEFF))
        ++marks;
    text.remove(0, marks);
    return FromLines(SplitLines(text));
}

IniDocument IniDocument::FromLines(const QStringList& lines)
{
    IniDocument doc;
    for (const QString& line : lines)
        doc.AddLine(line);
    for (Section& section : doc.m_sections)
        doc.IndexKeys(section);
    doc.IndexSections();
    return doc;
}

void IniDocument::AddLine(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'[')) {
        // The last "]" closes the name, so picture names such as "a[1].jpg"
        // survive as section names.
        const qsizetype close = trimmed.lastIndexOf(u']');
        if (close > 0) {
            m_sections.append(Section { trimmed.mid(1, close - 1).trimmed(), text, {}, {} });
            return;
        }
    }
    if (m_sections.isEmpty()) {
        m_preamble.append(text);
        return;
    }
    Line line { text, {}, {} };
    if (!trimmed.isEmpty() && !trimmed.startsWith(u';')) {
        const qsizetype eq = trimmed.indexOf(u'=');
        line.name = eq < 0 ? trimmed : trimmed.left(eq).trimmed();
        if (eq >= 0)
            line.value = trimmed.mid(eq + 1).trimmed();
    }
    m_sections.last().lines.append(line);
}

void IniDocument::IndexKeys(Section& section)
{
    section.keyIndex.clear();
    for (int i = 0; i < section.lines.size(); ++i)
        if (!section.lines[i].name.isEmpty())
            InsertFirst(section.keyIndex, Fold(section.lines[i].name), i);
}

void IniDocument::IndexSections()
{
    m_sectionIndex.clear();
    for (int i = 0; i < m_sections.size(); ++i)
        InsertFirst(m_sectionIndex, Fold(m_sections[i].name), i);
}

QStringList IniDocument::Lines() const
{
    QStringList out = m_preamble;
    for (const Section& section : m_sections) {
        out.append(section.header);
        for (const Line& line : section.lines)
            out.append(line.text);
    }
    return out;
}

QByteArray IniDocument::ToBytes() const
{
    return JoinLinesCrlf(Lines());
}

const IniDocument::Section* IniDocument::FindSection(const QString& name) const
{
    const auto it = m_sectionIndex.constFind(Fold(name));
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[*it];
}

const IniDocument::Line* IniDocument::FindKey(const Section& section, const QString& ident)
{
    const auto it = section.keyIndex.constFind(Fold(ident));
    return it == section.keyIndex.cend() ? nullptr : &section.lines[*it];
}

bool IniDocument::FindValue(const QString& section, const QString& ident, QString* value) const
{
    const Section* s = FindSection(section);
    const Line* line = s ? FindKey(*s, ident) : nullptr;
    if (line && value)
        *value = line->value;
    return line != nullptr;
}

bool IniDocument::HasSection(const QString& section) const
{
    return FindSection(section) != nullptr;
}

QStringList IniDocument::SectionNames() const
{
    QStringList names;
    for (int i = 0; i < m_sections.size(); ++i)
        if (m_sectionIndex.value(Fold(m_sections[i].name)) == i)
            names.append(m_sections[i].name);
    return names;
}

QVector<const IniDocument::Line*> IniDocument::ReadableKeys(const QString& section) const
{
    QVector<const Line*> keys;
    if (const Section* s = FindSection(section))
        for (int i = 0; i < s->lines.size(); ++i)
            if (!s->lines[i].name.isEmpty() && s->keyIndex.value(Fold(s->lines[i].name)) == i)
                keys.append(&s->lines[i]);
    return keys;
}

QStringList IniDocument::KeyNames(const QString& section) const
{
    QStringList names;
    for (const Line* line : ReadableKeys(section))
        names.append(line->name);
    return names;
}

QStringList IniDocument::KeyValueLines(const QString& section) const
{
    QStringList lines;
    for (const Line* line : ReadableKeys(section))
        lines.append(line->name + u'=' + line->value);
    return lines;
}

bool IniDocument::SetValue(const QString& sectionName, const QString& ident, const QString& value)
{
    const QString name = ident.trimmed();
    const QString trimmedValue = value.trimmed();
    const QString folded = Fold(sectionName);
    auto sectionIt = m_sectionIndex.constFind(folded);
    if (sectionIt == m_sectionIndex.cend()) {
        const QString title = sectionName.trimmed();
        m_sections.append(Section { title, u'[' + title + u']', {}, {} });
        sectionIt = m_sectionIndex.insert(folded, int(m_sections.size() - 1));
    }
    Section& section = m_sections[*sectionIt];
    const auto keyIt = section.keyIndex.constFind(Fold(name));
    if (keyIt != section.keyIndex.cend()) {
        Line& line = section.lines[*keyIt];
        if (line.value == trimmedValue)
            return false;
        line.text = line.name + u'=' + value;
        line.value = trimmedValue;
        return true;
    }
    // After the section's last key, so blank lines and comments that lead
    // into the next section stay where they are. Only non-key lines move,
    // and those are not in the index.
    int at = int(section.lines.size());
    while (at > 0 && section.lines[at - 1].name.isEmpty())
        --at;
    section.lines.insert(at, Line { name + u'=' + value, name, trimmedValue });
    section.keyIndex.insert(Fold(name), at);
    return true;
}

bool IniDocument::RemoveSection(const QString& section)
{
    const QString folded = Fold(section);
    const auto before = m_sections.size();
    m_sections.removeIf([&](const Section& s) { return Fold(s.name) == folded; });
    if (m_sections.size() == before)
        return false;
    IndexSections();
    return true;
}

bool IniDocument::RemoveKey(const QString& sectionName, const QString& ident)
{
    const auto sectionIt = m_sectionIndex.constFind(Fold(sectionName));
    if (sectionIt == m_sectionIndex.cend())
        return false;
    Section& section = m_sections[*sectionIt];
    const QString folded = Fold(ident);
    if (!section.keyIndex.contains(folded))
        return false;
    section.lines.removeIf([&](const Line& line) { return !line.name.isEmpty() && Fold(line.name) == folded; });
    IndexKeys(section);
    return true;
}

QString IniDocument::WriteProblem(const QString& section, const QString& ident, const QString& value)
{
    const auto hasLineBreak = [](const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); };
    if (hasLineBreak(section))
        return QStringLiteral("The section name \"%1\" contains a line break").arg(section);
    const QString key = ident.trimmed();
    if (key.isEmpty())
        return QStringLiteral("The key name in section \"%1\" is empty").arg(section);
    if (hasLineBreak(key) || key.contains(u'=') || key.startsWith(u';') || key.startsWith(u'['))
        return QStringLiteral("The key name \"%1\" cannot be stored (line break, \"=\", or a leading \";\" or \"[\")")
            .arg(key);
    if (hasLineBreak(value))
        return QStringLiteral("The value of \"%1\" contains a line break").arg(key);
    return {};
}

// ---- TCustomIniFile ----

TCustomIniFile::TCustomIniFile(const QString& fileName)
    : m_fileName(fileName)
{ }

QString TCustomIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    Refresh();
    QString value;
    return m_document.FindValue(section, ident, &value) ? value : def;
}

int TCustomIniFile::ReadInteger(const QString& section, const QString& ident, int def) const
{
    return ParseIntOr(ReadString(section, ident, QString()), def);
}

bool TCustomIniFile::ReadBool(const QString& section, const QString& ident, bool def) const
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

double TCustomIniFile::ReadFloat(const QString& section, const QString& ident, double def) const
{
    return ParseDoubleOr(ReadString(section, ident, QString()), def);
}

bool TCustomIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    if (!CanWrite())
        return false;
    const QString problem = IniDocument::WriteProblem(section, ident, value);
    if (!problem.isEmpty())
        return Fail(problem);
    return Edited(m_document.SetValue(section, ident, value));
}

bool TCustomIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    return WriteString(section, ident, QString::number(value));
}

bool TCustomIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    return WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TCustomIniFile::WriteFloat(const QString& section, const QString& ident, double value)
{
    return WriteString(section, ident, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

QStringList TCustomIniFile::ReadSections() const
{
    Refresh();
    return m_document.SectionNames();
}

QStringList TCustomIniFile::ReadSection(const QString& section) const
{
    Refresh();
    return m_document.KeyNames(section);
}

QStringList TCustomIniFile::ReadSectionValues(const QString& section) const
{
    Refresh();
    return m_document.KeyValueLines(section);
}

bool TCustomIniFile::SectionExists(const QString& section) const
{
    Refresh();
    return m_document.HasSection(section);
}

bool TCustomIniFile::ValueExists(const QString& section, const QString& ident) const
{
    Refresh();
    return m_document.FindValue(section, ident, nullptr);
}

bool TCustomIniFile::EraseSection(const QString& section)
{
    return CanWrite() && Edited(m_document.RemoveSection(section));
}

bool TCustomIniFile::DeleteKey(const QString& section, const QString& ident)
{
    return CanWrite() && Edited(m_document.RemoveKey(section, ident));
}

void TCustomIniFile::LoadFile() const
{
    m_document = IniDocument();
    m_readError.clear();
    const TOutsideFile file = ReadOutsideFile(m_fileName, MaxIniFileBytes);
    if (file.Missing)
        return;
    if (!file.Ok) {
        m_readError = QStringLiteral("Cannot read %1. %2").arg(m_fileName, file.Problem);
        m_error = m_readError;
        return;
    }
    m_document = IniDocument::FromBytes(file.Bytes);
}

bool TCustomIniFile::WriteFile()
{
    QString why;
    if (!WriteFileAtomically(m_fileName, m_document.ToBytes(), &why))
        return Fail(QStringLiteral("Cannot write %1: %2").arg(m_fileName, why));
    return true;
}

bool TCustomIniFile::Fail(const QString& message) const
{
    m_error = message;
    return false;
}

bool TCustomIniFile::CanWrite()
{
    m_error.clear();
    Refresh();
    if (!m_readError.isEmpty())
        return Fail(QStringLiteral("%1 could not be read, so it is not written over").arg(m_fileName));
    return true;
}

bool TCustomIniFile::Edited(bool changed)
{
    return !changed || Store();
}

// ---- TIniFile ----

TIniFile::TIniFile(const QString& fileName)
    : TCustomIniFile(fileName)
{ }

TIniFile::FileStamp TIniFile::CurrentStamp() const
{
    FileStamp stamp;
    stamp.known = true;
    struct stat st { };
    if (::stat(QFile::encodeName(FileName()).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = qint64(st.st_dev);
    stamp.inode = qint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.modified = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    stamp.changed = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    return stamp;
}

void TIniFile::Refresh() const
{
    // Another program (or another TIniFile) may have written the file since;
    // reads must see it, and writes must not put an old copy back.
    const FileStamp now = CurrentStamp();
    if (now == m_stamp)
        return;
    LoadFile();
    m_stamp = now;
}

bool TIniFile::Store()
{
    if (!WriteFile()) {
        m_stamp = FileStamp(); // the document holds an edit the file lacks: read the file again
        return false;
    }
    m_stamp = CurrentStamp();
    return true;
}

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(const QString& fileName)
    : TCustomIniFile(fileName)
{
    LoadFile();
}

bool TMemIniFile::UpdateFile()
{
    return CanWrite() && WriteFile();
}

void TMemIniFile::Clear()
{
    m_document = IniDocument();
    m_readError.clear();
}

void TMemIniFile::SetStrings(const QStringList& lines)
{
    m_document = IniDocument::FromLines(lines);
    m_readError.clear();
}
