/*
 * Holds one root of the settings store in memory and converts it to and from text. Each Key keeps
 * its subkeys sorted by case-folded name for binary search, and its values in the order first
 * written, with valueIndex mapping each folded value name to its position in values; every change
 * must keep the two in step. ParseRegistryText builds a tree from "[key]" sections of name=text
 * lines and counts the lines it cannot use; FormatRegistryText writes one back, and operator==
 * compares trees by written content.
 */
#include "regtree.h"

#include "text.h"

#include <algorithm>

namespace {

bool isControl(QChar c)
{
    // C0 controls and DEL; SplitKeyPath rejects key names that hold them and appendQuoted spells
    // them out.
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

void appendQuoted(QString& out, const QString& text)
{
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' || c == u'"') {
            out += u'\\';
            out += c;
        } else if (c == u'\n') {
            out += QLatin1String("\\n");
        } else if (c == u'\r') {
            out += QLatin1String("\\r");
        } else if (c == u'\t') {
            out += QLatin1String("\\t");
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // A proper surrogate pair encodes one character and is copied unchanged.
            out += c;
            out += text.at(++i);
        } else if (isControl(c) || c.isSurrogate()) {
            // A lone surrogate would not survive UTF-8, so it is spelled out.
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += u'"';
}

// Reads a quoted text starting at line[pos] == '"'; leaves pos after the
// closing quote. An unknown escape is kept as written, so a hand-typed
// "c:\pics" survives.
bool readQuoted(const QString& line, qsizetype& pos, QString& out)
{
    ++pos;
    while (pos < line.size()) {
        const QChar c = line.at(pos++);
        if (c == u'"')
            return true;
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (pos >= line.size())
            return false;
        const QChar e = line.at(pos++);
        switch (e.unicode()) {
        case '\\':
        case '"':
            out += e;
            break;
        case 'n':
            out += u'\n';
            break;
        case 'r':
            out += u'\r';
            break;
        case 't':
            out += u'\t';
            break;
        case 'u': {
            char16_t code = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = pos < line.size() ? hexDigit(line.at(pos++)) : -1;
                if (digit < 0)
                    return false;
                code = char16_t(code * 16 + digit);
            }
            out += QChar(code);
            break;
        }
        default:
            out += u'\\';
            out += e;
        }
    }
    return false;
}

template <typename Items> QStringList namesOf(const Items& items)
{
    QStringList names;
    for (const auto& item : items)
        names.append(item.name);
    return names;
}

void skipBlanks(const QString& line, qsizetype& pos)
{
    while (pos < line.size() && line.at(pos).isSpace())
        ++pos;
}

// One "name"="text" line (either side may also stand bare: name=text, and
// the name @ is the key's unnamed value).
bool parseValueLine(const QString& line, QString& name, QString& data)
{
    qsizetype pos = 0;
    if (line.startsWith(u'"')) {
        if (!readQuoted(line, pos, name))
            return false;
        skipBlanks(line, pos);
        if (pos >= line.size() || line.at(pos) != u'=')
            return false;
    } else {
        // The bare form splits at the first '=', so a bare name cannot hold one; -1 (no '=') and 0
        // (empty name) reject the line.
        pos = line.indexOf(u'=');
        if (pos <= 0)
            return false;
        name = line.left(pos).trimmed();
        // Only a bare @ means the unnamed value; a quoted "@" stays a value named @, which is how
        // appendLines writes the two.
        if (name == QLatin1String("@"))
            name.clear();
    }
    ++pos;
    skipBlanks(line, pos);
    if (pos < line.size() && line.at(pos) == u'"') {
        if (!readQuoted(line, pos, data))
            return false;
        skipBlanks(line, pos);
        return pos == line.size();
    }
    // Bare text runs to the end of the trimmed line: Speed = 5 gives name "Speed" and text "5".
    data = line.mid(pos);
    return true;
}

} // namespace

std::optional<QStringList> SplitKeyPath(const QString& path)
{
    QString unified = path;
    unified.replace(u'/', u'\\');
    // Both separators count and empty parts drop out, so "\A//B\" gives A and B, and "" or "\"
    // gives an empty list, the root.
    const QStringList names = unified.split(u'\\', Qt::SkipEmptyParts);
    for (const QString& name : names)
        if (std::any_of(name.begin(), name.end(), isControl))
            return std::nullopt;
    return names;
}

QString JoinKeyPath(const QStringList& names)
{
    return names.join(u'\\');
}

// ---- keys

const RegistryTree::Key* RegistryTree::Key::find(const QString& name) const
{
    const QString folded = name.toCaseFolded();
    const auto it = std::lower_bound(
        subkeys.begin(), subkeys.end(), folded, [](const Key& k, const QString& f) { return k.folded < f; });
    return it != subkeys.end() && it->folded == folded ? &*it : nullptr;
}

RegistryTree::Key& RegistryTree::Key::findOrAdd(const QString& name)
{
    const QString folded = name.toCaseFolded();
    auto it = std::lower_bound(
        subkeys.begin(), subkeys.end(), folded, [](const Key& k, const QString& f) { return k.folded < f; });
    if (it != subkeys.end() && it->folded == folded)
        return *it;
    Key added;
    added.name = name;
    added.folded = folded;
    // Inserting at the lower_bound position keeps subkeys sorted; the first spelling stays the
    // key's name, and later lookups in other case return it.
    return *subkeys.insert(it, std::move(added));
}

void RegistryTree::Key::setValue(const QString& name, const QString& data)
{
    const QString folded = name.toCaseFolded();
    const auto it = valueIndex.constFind(folded);
    if (it != valueIndex.constEnd()) {
        // An existing value keeps its first spelling and position; only its data changes.
        values[*it].data = data;
        return;
    }
    valueIndex.insert(folded, values.size());
    values.append({ name, data });
}

bool RegistryTree::Key::removeValue(const QString& name)
{
    const auto it = valueIndex.constFind(name.toCaseFolded());
    if (it == valueIndex.constEnd())
        return false;
    const qsizetype removed = *it;
    values.removeAt(removed);
    valueIndex.erase(it);
    // Removal shifts later values down one place, so their indexes follow: with a, b, c at 0, 1,
    // 2, removing b moves c from 2 to 1.
    for (auto& index : valueIndex)
        if (index > removed)
            --index;
    return true;
}

bool RegistryTree::Key::sameContent(const Key& other) const
{
    // Names are compared exactly and in order, so a reordering counts as a change; folded and
    // valueIndex derive from these and are not compared.
    if (name != other.name || values.size() != other.values.size() || subkeys.size() != other.subkeys.size())
        return false;
    for (qsizetype i = 0; i < values.size(); ++i)
        if (values[i].name != other.values[i].name || values[i].data != other.values[i].data)
            return false;
    for (size_t i = 0; i < subkeys.size(); ++i)
        if (!subkeys[i].sameContent(other.subkeys[i]))
            return false;
    return true;
}

// ---- tree

RegistryTree::RegistryTree() = default;

const RegistryTree::Key* RegistryTree::find(const QStringList& path) const
{
    const Key* key = &m_root;
    for (const QString& name : path) {
        key = key->find(name);
        if (!key)
            return nullptr;
    }
    return key;
}

RegistryTree::Key* RegistryTree::find(const QStringList& path)
{
    return const_cast<Key*>(static_cast<const RegistryTree*>(this)->find(path));
}

RegistryTree::Key& RegistryTree::findOrCreate(const QStringList& path)
{
    Key* key = &m_root;
    // Each missing level is added on the way down, so parents are created too; an empty path gives
    // the root.
    for (const QString& name : path)
        key = &key->findOrAdd(name);
    return *key;
}

bool RegistryTree::KeyExists(const QStringList& path) const
{
    return find(path) != nullptr;
}

void RegistryTree::CreateKey(const QStringList& path)
{
    findOrCreate(path);
}

bool RegistryTree::DeleteKey(const QStringList& path)
{
    // The root has no parent and cannot be deleted.
    if (path.isEmpty())
        return false;
    Key* parent = find(path.mid(0, path.size() - 1));
    const Key* target = parent ? parent->find(path.last()) : nullptr;
    if (!target)
        return false;
    // target points into parent->subkeys, so its distance from data() is the position to erase.
    parent->subkeys.erase(parent->subkeys.begin() + (target - parent->subkeys.data()));
    return true;
}

bool RegistryTree::ClearKey(const QStringList& path)
{
    // An empty path finds the root, so clearing it empties the whole tree.
    Key* key = find(path);
    if (!key)
        return false;
    key->values.clear();
    key->valueIndex.clear();
    key->subkeys.clear();
    return true;
}

QStringList RegistryTree::KeyNames(const QStringList& path) const
{
    const Key* key = find(path);
    return key ? namesOf(key->subkeys) : QStringList();
}

QStringList RegistryTree::ValueNames(const QStringList& path) const
{
    const Key* key = find(path);
    return key ? namesOf(key->values) : QStringList();
}

std::optional<QString> RegistryTree::Value(const QStringList& path, const QString& name) const
{
    const Key* key = find(path);
    if (!key)
        return std::nullopt;
    const auto it = key->valueIndex.constFind(name.toCaseFolded());
    if (it == key->valueIndex.constEnd())
        return std::nullopt;
    return key->values[*it].data;
}

bool RegistryTree::SetValue(const QStringList& path, const QString& name, const QString& data)
{
    // The root holds no values, and a missing key is not created here.
    Key* key = path.isEmpty() ? nullptr : find(path);
    if (!key)
        return false;
    key->setValue(name, data);
    return true;
}

bool RegistryTree::DeleteValue(const QStringList& path, const QString& name)
{
    Key* key = find(path);
    return key && key->removeValue(name);
}

bool RegistryTree::operator==(const RegistryTree& other) const
{
    // Update relies on this to skip saving a change that left the content as it was.
    return m_root.sameContent(other.m_root);
}

// ---- text form

RegistryTree ParseRegistryText(const QByteArray& bytes, int* skippedLines)
{
    RegistryTree tree;
    int skipped = 0;
    // Path of the section being read; nothing while outside a usable one.
    std::optional<QStringList> section;
    const QStringList lines = SplitLines(DecodeText(bytes));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // A header must close with ']'. One that does not, or names only the root as "[]"
            // does, is skipped and clears section, so its value lines are skipped too until the
            // next usable header.
            section = line.endsWith(u']') ? SplitKeyPath(line.mid(1, line.size() - 2)) : std::nullopt;
            if (section && section->isEmpty())
                section.reset();
            if (section)
                tree.CreateKey(*section);
            else
                ++skipped;
            continue;
        }
        QString name, data;
        // Value lines before any usable header are skipped; a name repeated in one section
        // overwrites the data of its first line.
        if (!section || !parseValueLine(line, name, data)) {
            ++skipped;
            continue;
        }
        tree.SetValue(*section, name, data);
    }
    if (skippedLines)
        *skippedLines = skipped;
    return tree;
}

void RegistryTree::appendLines(const Key& key, const QString& path, QStringList& lines)
{
    // A key with subkeys but no values needs no header: its subkeys imply it.
    if (!path.isEmpty() && (!key.values.isEmpty() || key.subkeys.empty())) {
        // A blank line separates sections; the root gets no header since it holds no values.
        lines.append(QString());
        lines.append(u'[' + path + u']');
        for (const auto& v : key.values) {
            QString line;
            if (v.name.isEmpty())
                line += u'@';
            else
                appendQuoted(line, v.name);
            line += u'=';
            appendQuoted(line, v.data);
            lines.append(line);
        }
    }
    // Subkeys follow in sorted order with full paths, e.g. "Software" then "Software\Quorbin".
    for (const Key& sub : key.subkeys)
        appendLines(sub, path.isEmpty() ? sub.name : path + u'\\' + sub.name, lines);
}

QByteArray FormatRegistryText(const RegistryTree& tree, const QString& title)
{
    // The title line starts with ';', so ParseRegistryText skips it as a comment.
    QStringList lines {
        QStringLiteral("; %1 - settings store: [key] sections of \"name\"=\"text\" values").arg(title)
    };
    RegistryTree::appendLines(tree.m_root, QString(), lines);
    return JoinLinesCrlf(lines);
}
