#pragma once
// The base of the per-format picture classes (TBitmapGraphic, TJpegGraphic,
// ...): a TDibGraphic that can read itself from and write itself to a file.
//
// Readers are safe on outside files: they never exit or jump, check header
// sizes before allocating, and on any failure leave the picture as it was and
// say why in ErrorText(). Writers go through a temporary file beside the
// target, so a failed save leaves the old file whole.
#include "dibgraphic.h"

#include <QIODevice>
#include <QString>

class TGraphicFile : public TDibGraphic {
public:
    virtual ~TGraphicFile() = default;

    // Reads the picture from the stream's current position.
    virtual bool LoadFromStream(QIODevice& in) = 0;
    // Writes the picture in this format with its current settings.
    virtual bool SaveToStream(QIODevice& out) const = 0;

    bool LoadFromFile(const QString& path);
    bool SaveToFile(const QString& path) const;

    // Takes the pixels (shared, not copied) of any picture.
    void AssignPicture(const TDibGraphic& picture) { TDibGraphic::Assign(picture); }
    const TDibGraphic& Picture() const { return *this; }

    QString ErrorText() const { return m_error; }

protected:
    // Stores a successfully decoded picture (keeps this object's settings).
    void TakeDecoded(const TDibGraphic& decoded) { TDibGraphic::Assign(decoded); }
    bool Fail(const QString& message) const
    {
        m_error = message;
        return false;
    }
    void ClearError() const { m_error.clear(); }

private:
    mutable QString m_error;
};
