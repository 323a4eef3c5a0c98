#pragma once
// The disc layout: folder trees added to the root of an ISO 9660 image with
// Rock Ridge (so lower-case names and the executable bit survive) and Joliet.
#include <QString>
#include <QtGlobal>

namespace burn {
struct burn_source;
}
struct Iso_Image;

struct IsoVolumeTexts {
    QString volume;
    QString system;
    QString publisher;
    QString preparer;
};

class IsoImageBuilder {
public:
    // ISO 9660 holds 32 characters of volume id; Joliet shows the first 16.
    static constexpr int VolumeIdLength = 32;

    IsoImageBuilder() = default;
    ~IsoImageBuilder();
    IsoImageBuilder(const IsoImageBuilder&) = delete;
    IsoImageBuilder& operator=(const IsoImageBuilder&) = delete;

    void clear();
    bool isEmpty() const { return m_image == nullptr; }
    // Adds the contents of `folder` (recursively) to the root of the image.
    bool addFolder(const QString& folder, QString& error);
    // Starts libisofs' writer and gives the image as a byte stream (owned by
    // the caller, released with burn_source_free); `bytes` is its size.
    burn::burn_source* createSource(const IsoVolumeTexts& texts, qint64& bytes, QString& error);

private:
    Iso_Image* m_image = nullptr;
};
