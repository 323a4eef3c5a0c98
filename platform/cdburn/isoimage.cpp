#include "isoimage.h"

#include "burnlibrary.h"

#include <QFileInfo>
#include <cstdint>
#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

namespace {
QString isoError(int code, const QString& what)
{
    QString detail = BurnLibraries::takeErrors();
    if (detail.isEmpty())
        detail = QString::fromLocal8Bit(iso_error_to_msg(code));
    return what + QStringLiteral(": ") + detail;
}
} // namespace

IsoImageBuilder::~IsoImageBuilder()
{
    clear();
}

void IsoImageBuilder::clear()
{
    if (m_image)
        iso_image_unref(m_image);
    m_image = nullptr;
}

bool IsoImageBuilder::addFolder(const QString& folder, QString& error)
{
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable()) {
        error = QStringLiteral("Folder not found: %1").arg(folder);
        return false;
    }
    if (!m_image && iso_image_new("MORVELL", &m_image) < 0) {
        m_image = nullptr;
        error = QStringLiteral("Could not start a disc layout");
        return false;
    }
    BurnLibraries::discardMessages();
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    const int result = iso_tree_add_dir_rec(m_image, iso_image_get_root(m_image), path.constData());
    if (result < 0) {
        error = isoError(result, QStringLiteral("Could not add %1").arg(folder));
        return false;
    }
    return true;
}

burn::burn_source* IsoImageBuilder::createSource(const IsoVolumeTexts& texts, qint64& bytes, QString& error)
{
    if (!m_image) {
        error = QStringLiteral("Nothing to write: no files were added");
        return nullptr;
    }
    iso_image_set_volume_id(m_image, texts.volume.left(VolumeIdLength).toUtf8().constData());
    iso_image_set_system_id(m_image, texts.system.toUtf8().constData());
    iso_image_set_publisher_id(m_image, texts.publisher.toUtf8().constData());
    iso_image_set_data_preparer_id(m_image, texts.preparer.toUtf8().constData());

    IsoWriteOpts* opts = nullptr;
    // Profile 1 keeps the files' own modes; profile 2 would drop the
    // executable bit the player needs.
    if (iso_write_opts_new(&opts, 1) < 0) {
        error = QStringLiteral("Could not set up the image options");
        return nullptr;
    }
    iso_write_opts_set_rockridge(opts, 1);
    iso_write_opts_set_joliet(opts, 1);
    // Keep the label as the user sees it rather than forced to upper case.
    iso_write_opts_set_relaxed_vol_atts(opts, 1);
    BurnLibraries::discardMessages();
    burn_source* source = nullptr;
    const int result = iso_image_create_burn_source(m_image, opts, &source);
    iso_write_opts_free(opts);
    if (result < 0 || !source) {
        error = isoError(result, QStringLiteral("Could not prepare the image"));
        return nullptr;
    }
    // libisofs and libburn each declare the same C struct.
    auto* stream = reinterpret_cast<burn::burn_source*>(source);
    bytes = stream->get_size(stream);
    return stream;
}
