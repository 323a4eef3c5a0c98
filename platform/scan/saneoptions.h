#pragma once
// Reading and setting the options of an open SANE device by their names.
#include <QString>
#include <QStringList>
#include <optional>
#include <sane/sane.h>

class TSaneOptions {
public:
    explicit TSaneOptions(SANE_Handle handle)
        : m_handle(handle)
    { }

    // Active and settable options only; the others read as missing.
    bool Settable(const char* name) const;
    bool Exists(const char* name) const;
    QStringList StringList(const char* name) const;
    std::optional<QString> String(const char* name) const;
    bool SetString(const char* name, const QString& value);
    // The list value that equals `wanted` without regard to case.
    QString Match(const char* name, const QString& wanted) const;
    // Numbers of integer and fixed-point options.
    std::optional<double> Number(const char* name) const;
    // Set within the option's range or list (the nearest allowed value).
    bool SetNumber(const char* name, double value);
    // The allowed values of a word list, or the range (min, max) when empty.
    QList<double> NumberList(const char* name, double* minimum, double* maximum) const;
    // Sets an option of any type from text ("yes"/"no" for switches).
    bool SetFromText(const QString& name, const QString& text);
    QString ErrorText() const { return m_error; }

private:
    const SANE_Option_Descriptor* Find(const char* name, SANE_Int* index) const;
    SANE_Handle m_handle;
    QString m_error;
};
