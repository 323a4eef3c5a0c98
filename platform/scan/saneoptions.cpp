/*
 * Reads and sets a SANE device's options by name through m_handle, converting between the device's
 * words and doubles or QStrings. Each accessor first resolves the name with Find(), then checks
 * the descriptor's active, settable and type flags before calling sane_control_option. Setters
 * clamp or snap numbers to the option's constraint and prefer a listed string's own spelling. On
 * failure they leave a sentence in m_error and return false, while getters return nullopt or an
 * empty result.
 */
#include "saneoptions.h"

#include <QByteArray>
#include <QList>
#include <cmath>

namespace {
// FIXED words go through SANE_UNFIX, and INT words pass through unchanged, so 300 becomes 300.0.
double FromWord(const SANE_Option_Descriptor& d, SANE_Word word)
{
    return d.type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : double(word);
}
// INT values are rounded to the nearest integer, so 299.6 becomes 300.
SANE_Word ToWord(const SANE_Option_Descriptor& d, double value)
{
    return d.type == SANE_TYPE_FIXED ? SANE_Word(SANE_FIX(value)) : SANE_Word(std::lround(value));
}
} // namespace

// Option 0 holds the option count, which includes itself, so the search starts at 1. Descriptors
// are fetched on every call, not cached. Returns null if the count cannot be read or no name
// matches, and *index is written only on a match.
const SANE_Option_Descriptor* TSaneOptions::Find(const char* name, SANE_Int* index) const
{
    SANE_Int count = 0;
    if (sane_control_option(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return nullptr;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(m_handle, i);
        if (d && d->name && qstrcmp(d->name, name) == 0) {
            *index = i;
            return d;
        }
    }
    return nullptr;
}

bool TSaneOptions::Exists(const char* name) const
{
    SANE_Int index = 0;
    const SANE_Option_Descriptor* d = Find(name, &index);
    return d && SANE_OPTION_IS_ACTIVE(d->cap);
}

bool TSaneOptions::Settable(const char* name) const
{
    SANE_Int index = 0;
    const SANE_Option_Descriptor* d = Find(name, &index);
    return d && SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap);
}

// The string_list is null-terminated. An inactive option, or one without a string-list constraint,
// gives an empty list.
QStringList TSaneOptions::StringList(const char* name) const
{
    SANE_Int index = 0;
    const SANE_Option_Descriptor* d = Find(name, &index);
    QStringList values;
    if (d && SANE_OPTION_IS_ACTIVE(d->cap) && d->type == SANE_TYPE_STRING
        && d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
        for (const SANE_String_Const* s = d->constraint.string_list; s && *s; ++s)
            values.append(QString::fromUtf8(*s));
    return values;
}

std::optional<QString> TSaneOptions::String(const char* name) const
{
    SANE_Int index = 0;
    const SANE_Option_Descriptor* d = Find(name, &index);
    if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || d->type != SANE_TYPE_STRING || d->size <= 0)
        return std::nullopt;
    // One byte beyond the descriptor's size keeps the text terminated even when the device fills
    // all size bytes.
    QByteArray buffer(d->size + 1, '\0');
    if (sane_control_option(m_handle, index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) != SANE_STATUS_GOOD)
        return std::nullopt;
    return QString::fromUtf8(buffer.constData());
}

// Returns the device's own spelling of a case-insensitive match, so "color" returns "Color" if
// that is listed. Returns empty when nothing matches.
QString TSaneOptions::Match(const char* name, const QString& wanted) const
{
    for (const QString& value : StringList(name))
        if (value.compare(wanted, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool TSaneOptions::SetString(const char* name, const QString& value)
{
    SANE_Int index = 0;
    const SANE_Option_Descriptor* d = Find(name, &index);
    if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap) || d->type != SANE_TYPE_STRING) {
        m_error = QStringLiteral("The scanner has no option \"%1\"").arg(QLatin1String(name));
        return false;
    }
    // At least one byte. The text is cut to size-1 bytes so the zero-filled buffer stays
    // terminated.
    QByteArray buffer(std::max<int>(d->size, 1), '\0');
    const QByteArray text = value.toUtf8().left(buffer.size() - 1);
    std::copy(text.begin(), text.end(), buffer.begin());
    const SANE_Status status = sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, buffer.data(), nullptr);
    if (status != SANE_STATUS_GOOD) {
        m_error = QStringLiteral("The scanner refused %1 \"%2\": %3")
                      .arg(QLatin1String(name), value, QString::fromUtf8(sane_strstatus(status)));
        return false;
    }
    return true;
}

std::optional<double> TSaneOptions::Number(const char* name) const
{
    SANE_Int index = 0;
    const SANE_Option_Descriptor* d = Find(name, &index);
    if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED))
        return std::nullopt;
    // An array option is read whole into size/sizeof(SANE_Word) words, at least one, and only the
    // first element is returned.
    QList<SANE_Word> words(std::max<int>(1, d->size / int(sizeof(SANE_Word))));
    if (sane_control_option(m_handle, index, SANE_ACTION_GET_VALUE, words.data(), nullptr) != SANE_STATUS_GOOD)
        return std::nullopt;
    return FromWord(*d, words[0]);
}

// Does not require the option to be active. word_list[0] is the count, so {3, 75, 150, 300} gives
// 75, 150, 300 with minimum 75 and maximum 300. A range gives an empty list with only the bounds
// set, and no constraint gives an empty list with zero bounds.
QList<double> TSaneOptions::NumberList(const char* name, double* minimum, double* maximum) const
{
    SANE_Int index = 0;
    const SANE_Option_Descriptor* d = Find(name, &index);
    QList<double> values;
    *minimum = *maximum = 0;
    if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED))
        return values;
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word* list = d->constraint.word_list;
        for (SANE_Word i = 1; i <= list[0]; ++i)
            values.append(FromWord(*d, list[i]));
        if (!values.isEmpty()) {
            *minimum = *std::min_element(values.begin(), values.end());
            *maximum = *std::max_element(values.begin(), values.end());
        }
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
        *minimum = FromWord(*d, d->constraint.range->min);
        *maximum = FromWord(*d, d->constraint.range->max);
    }
    return values;
}

bool TSaneOptions::SetNumber(const char* name, double value)
{
    SANE_Int index = 0;
    const SANE_Option_Descriptor* d = Find(name, &index);
    if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap)
        || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED)) {
        m_error = QStringLiteral("The scanner has no option \"%1\"").arg(QLatin1String(name));
        return false;
    }
    // The value is clamped, then snapped to the nearest step counted from low and capped at high.
    // With low 50, high 1200, quant 25 and value 333: (333-50)/25 = 11.32, which rounds to 11,
    // giving 50 + 275 = 325.
    if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
        const SANE_Range& r = *d->constraint.range;
        const double low = FromWord(*d, r.min), high = FromWord(*d, r.max), quant = FromWord(*d, r.quant);
        value = std::clamp(value, low, high);
        if (quant > 0)
            value = std::min(high, low + std::round((value - low) / quant) * quant);
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list[0] > 0) {
        const SANE_Word* list = d->constraint.word_list;
        // Picks the nearest listed value, and a tie keeps the earlier one. With 75, 150, 300 and
        // value 200 the result is 150. A list with count 0 leaves the value as it is.
        double best = FromWord(*d, list[1]);
        for (SANE_Word i = 2; i <= list[0]; ++i)
            if (std::abs(FromWord(*d, list[i]) - value) < std::abs(best - value))
                best = FromWord(*d, list[i]);
        value = best;
    }
    // Arrays (per-channel values) take the number in every element.
    QList<SANE_Word> words(std::max<int>(1, d->size / int(sizeof(SANE_Word))), ToWord(*d, value));
    const SANE_Status status = sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, words.data(), nullptr);
    if (status != SANE_STATUS_GOOD) {
        // The message shows the adjusted value, not the requested one.
        m_error = QStringLiteral("The scanner refused %1 %2: %3")
                      .arg(QLatin1String(name))
                      .arg(value)
                      .arg(QString::fromUtf8(sane_strstatus(status)));
        return false;
    }
    return true;
}

// Dispatches on the descriptor's type. The bool branch goes straight to the device, whose status
// decides the result. The number and string branches go through SetNumber and SetString with their
// checks.
bool TSaneOptions::SetFromText(const QString& name, const QString& text)
{
    const QByteArray key = name.toUtf8();
    SANE_Int index = 0;
    const SANE_Option_Descriptor* d = Find(key.constData(), &index);
    if (!d) {
        m_error = QStringLiteral("The scanner has no option \"%1\"").arg(name);
        return false;
    }
    switch (d->type) {
    case SANE_TYPE_BOOL: {
        // Only "yes", "true" and "1" (trimmed, any case) turn the option on. Any other text,
        // including empty, sets it off.
        const QString t = text.trimmed().toLower();
        SANE_Bool on = (t == QLatin1String("yes") || t == QLatin1String("true") || t == QLatin1String("1")) ? SANE_TRUE
                                                                                                           : SANE_FALSE;
        const SANE_Status status = sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, &on, nullptr);
        if (status != SANE_STATUS_GOOD) {
            m_error = QStringLiteral("The scanner refused %1: %2").arg(name, QString::fromUtf8(sane_strstatus(status)));
            return false;
        }
        return true;
    }
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED: {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok) {
            m_error = QStringLiteral("\"%1\" is no number for %2").arg(text, name);
            return false;
        }
        return SetNumber(key.constData(), value);
    }
    case SANE_TYPE_STRING: {
        // The listed spelling is preferred. Unlisted text is passed unchanged for the device to
        // accept or refuse.
        const QString listed = Match(key.constData(), text);
        return SetString(key.constData(), listed.isEmpty() ? text : listed);
    }
    // The remaining types, such as buttons and groups, carry no value.
    default:
        m_error = QStringLiteral("The option \"%1\" takes no value").arg(name);
        return false;
    }
}
