#pragma once
// Writes a whole file or nothing: the bytes go to a temporary file beside the
// target, which replaces the target only once everything was written.
#include <QByteArray>
#include <QString>

// Returns true on success; on failure the old file is untouched and
// errorText (when given) says why.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* errorText = nullptr);
