/*
 * Runs whole scans through SANE and answers the settings dialog's questions about a device. One
 * device handle is held at a time in m_handle, and m_device holds its name; Open reuses the handle
 * when asked for the same device, and Close releases it. Scan opens the device and sets source,
 * mode, backend options and resolution, in that order. It then loops over pages: sane_start, then
 * one or more frames read into a TScanPageAssembler, then a picture that is conformed and handed
 * to the page sink. After every scan the device is closed.
 */
#include "sanesession.h"

#include "saneoptions.h"
#include "scanframes.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <cmath>
#include <sane/saneopts.h>

namespace {

QString StatusText(SANE_Status status)
{
    // The stub in sanestubs.cpp returns a fixed message when SANE is not loaded, so this always
    // yields some text.
    return QString::fromUtf8(sane_strstatus(status));
}

// Any other format makes the scan stop with an error instead of being misread.
bool FrameKindOf(SANE_Frame frame, TScanFrameKind* kind)
{
    switch (frame) {
    case SANE_FRAME_GRAY:
        *kind = TScanFrameKind::Grey;
        return true;
    case SANE_FRAME_RGB:
        *kind = TScanFrameKind::Rgb;
        return true;
    case SANE_FRAME_RED:
        *kind = TScanFrameKind::Red;
        return true;
    case SANE_FRAME_GREEN:
        *kind = TScanFrameKind::Green;
        return true;
    case SANE_FRAME_BLUE:
        *kind = TScanFrameKind::Blue;
        return true;
    default:
        return false;
    }
}

// The first value of the device's list that one of the names matches.
QString FirstMatch(const TSaneOptions& options, const char* option, std::initializer_list<const char*> names)
{
    // Names are tried in the given order, so the SANE standard value wins over vendor spellings.
    // For example, a device whose list holds only "Grayscale" fails the first three grey names and
    // matches the fourth.
    for (const char* name : names) {
        const QString found = options.Match(option, QLatin1String(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

bool DepthAllowed(const TSaneOptions& options, int depth)
{
    double low = 0, high = 0;
    // An empty list means the option is a range, so low and high bound the test; otherwise only
    // listed depths pass.
    const QList<double> depths = options.NumberList(SANE_NAME_BIT_DEPTH, &low, &high);
    return depths.isEmpty() ? (depth >= low && depth <= high) : depths.contains(double(depth));
}

// Sets mode (and depth) for the picture format asked for. Scanners name
// their modes in their own way; those SANE recommends come first.
bool ChooseMode(TSaneOptions& options, const TScanRequest& request)
{
    // A device without a settable mode keeps its own, and returning true lets the scan go on.
    if (!options.Settable(SANE_NAME_SCAN_MODE))
        return true;
    if (!request.mode.isEmpty()) {
        // If no list value matches, the text is tried as given; SetString's failure then ends the
        // scan.
        const QString mode = options.Match(SANE_NAME_SCAN_MODE, request.mode);
        return options.SetString(SANE_NAME_SCAN_MODE, mode.isEmpty() ? request.mode : mode);
    }
    const QString lineart = FirstMatch(options, SANE_NAME_SCAN_MODE, { SANE_VALUE_SCAN_MODE_LINEART, "Binary", "Black & White" });
    const QString grey = FirstMatch(options, SANE_NAME_SCAN_MODE, { SANE_VALUE_SCAN_MODE_GRAY, "Grey", "Greyscale", "Grayscale" });
    const QString colour = FirstMatch(options, SANE_NAME_SCAN_MODE, { SANE_VALUE_SCAN_MODE_COLOR, "Colour", "RGB" });
    QString mode;
    // Depth 0 means the bit depth is left alone. That happens only for a true lineart mode;
    // black-and-white on a grey mode asks for 1 bit.
    int depth = 8;
    switch (request.imageFormat) {
    case sifBlackWhite:
        if (!lineart.isEmpty()) {
            mode = lineart;
            depth = 0;
        } else {
            mode = grey;
            depth = 1;
        }
        break;
    case sifGrey16:
    case sifGrey256:
        mode = grey;
        break;
    default:
        mode = colour;
    }
    if (mode.isEmpty())
        return true; // the device's own mode; the picture is made to fit afterwards
    if (!options.SetString(SANE_NAME_SCAN_MODE, mode))
        return false;
    // Example: black-and-white on a device without lineart and with depths {8, 16}. Depth 1 is not
    // allowed, so it falls back to 8, which is set. If 8 is not allowed either, the depth is left
    // untouched and true is returned.
    if (depth > 0 && options.Settable(SANE_NAME_BIT_DEPTH)) {
        if (!DepthAllowed(options, depth))
            depth = 8;
        if (DepthAllowed(options, depth) && !options.SetNumber(SANE_NAME_BIT_DEPTH, depth))
            return false;
    }
    return true;
}

bool ChooseSource(TSaneOptions& options, const TScanRequest& request)
{
    if (!options.Settable(SANE_NAME_SCAN_SOURCE))
        return true;
    QString source;
    if (!request.source.isEmpty()) {
        source = options.Match(SANE_NAME_SCAN_SOURCE, request.source);
        if (source.isEmpty())
            source = request.source;
    } else {
        // Takes the first entry whose feeder test equals request.feeder. With {"Flatbed", "ADF
        // Front"} and feeder true, that is "ADF Front". If nothing matches, source stays empty and
        // the device keeps its current source.
        for (const QString& value : options.StringList(SANE_NAME_SCAN_SOURCE))
            if (source.isEmpty() && IsFeederSource(value) == request.feeder)
                source = value;
    }
    return source.isEmpty() || options.SetString(SANE_NAME_SCAN_SOURCE, source);
}

int ReadDpi(const TSaneOptions& options, const char* name, int fallback)
{
    const std::optional<double> value = options.Number(name);
    // The fallback applies when Number gives nothing, for example when the option is missing or
    // inactive.
    return value ? int(std::lround(*value)) : fallback;
}

} // namespace

QString TScanDevice::Label() const
{
    // trimmed drops the stray space when vendor or model is empty. If all three fields are empty,
    // the bare name is returned.
    QString label = QStringLiteral("%1 %2").arg(vendor, model).trimmed();
    if (!type.isEmpty())
        label += QStringLiteral(" (%1)").arg(type);
    return label.isEmpty() ? name : label + QStringLiteral(" - ") + name;
}

bool IsFeederSource(const QString& source)
{
    // This is a case-insensitive substring test: "ADF Duplex" and "Automatic Document Feeder"
    // count, "Flatbed" does not.
    const QString s = source.toLower();
    return s.contains(QLatin1String("adf")) || s.contains(QLatin1String("feeder"))
        || s.contains(QLatin1String("document")) || s.contains(QLatin1String("duplex"));
}

TSaneSession::TSaneSession()
{
    SANE_Int version = 0;
    // When initialisation fails, Devices and Open refuse, and no sane_exit is owed.
    m_initialised = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
}

TSaneSession::~TSaneSession()
{
    // The handle must be closed before sane_exit ends the library.
    Close();
    if (m_initialised)
        sane_exit();
}

void TSaneSession::Close()
{
    if (m_handle)
        sane_close(m_handle);
    // Clearing m_device stops Open from treating a closed device as still open.
    m_handle = nullptr;
    m_device.clear();
}

QList<TScanDevice> TSaneSession::Devices(QString* errorText)
{
    QList<TScanDevice> devices;
    if (!m_initialised) {
        *errorText = QStringLiteral("The scanner library could not be started");
        return devices;
    }
    // The list is only valid until the next SANE call; copy it at once.
    const SANE_Device** list = nullptr;
    // SANE_FALSE asks for network devices as well as local ones.
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        *errorText = StatusText(status);
        return devices;
    }
    // The array is null-terminated; the `d &&` test also covers a null list.
    for (const SANE_Device** d = list; d && *d; ++d)
        devices.append({ QString::fromUtf8((*d)->name), QString::fromUtf8((*d)->vendor),
            QString::fromUtf8((*d)->model), QString::fromUtf8((*d)->type) });
    return devices;
}

bool TSaneSession::Open(QString device, QString* errorText)
{
    // An enumeration error is passed on only when no device was found.
    if (device.isEmpty()) {
        QString error;
        const QList<TScanDevice> devices = Devices(&error);
        if (devices.isEmpty()) {
            *errorText = error.isEmpty() ? QStringLiteral("No scanner or camera was found") : error;
            return false;
        }
        device = devices.first().name;
    }
    // For the same device, the open handle and any options already set on it are reused.
    if (m_handle && device == m_device)
        return true;
    // Closing first means a failed Open leaves no handle behind.
    Close();
    if (!m_initialised) {
        *errorText = QStringLiteral("The scanner library could not be started");
        return false;
    }
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(device.toUtf8().constData(), &handle);
    if (status != SANE_STATUS_GOOD) {
        *errorText = QStringLiteral("Unable to open the scanner \"%1\": %2").arg(device, StatusText(status));
        return false;
    }
    m_handle = handle;
    // This stores the resolved name, so Describe("") reports which device was picked.
    m_device = device;
    return true;
}

TScanDeviceOptions TSaneSession::Describe(const QString& device)
{
    TScanDeviceOptions described;
    // On failure, only `error` is filled in.
    if (!Open(device, &described.error))
        return described;
    described.device = m_device;
    const TSaneOptions options(m_handle);
    described.sources = options.StringList(SANE_NAME_SCAN_SOURCE);
    described.source = options.String(SANE_NAME_SCAN_SOURCE).value_or(QString());
    described.modes = options.StringList(SANE_NAME_SCAN_MODE);
    described.mode = options.String(SANE_NAME_SCAN_MODE).value_or(QString());
    double low = 0, high = 0;
    for (double value : options.NumberList(SANE_NAME_SCAN_RESOLUTION, &low, &high))
        described.resolutions.append(int(std::lround(value)));
    described.minResolution = int(std::lround(low));
    described.maxResolution = int(std::lround(high));
    // The value is 0 when the resolution cannot be read.
    described.resolution = ReadDpi(options, SANE_NAME_SCAN_RESOLUTION, 0);
    return described;
}

namespace {
// How long a page left mid-way is read on before the device is told to stop.
constexpr qint64 DrainLimitMs = 10000;

// Reads what is left of a page the scan no longer wants, so the backend ends
// its reader on its own at the page's end. Told to stop mid-page
// (sane_cancel), a backend's reader thread can be cancelled while it holds
// the allocator's lock and then never finishes, which leaves sane_cancel
// waiting for it for ever. A device still sending after the limit is told to
// stop anyway.
void DrainPage(SANE_Handle handle, QByteArray& buffer)
{
    QElapsedTimer waited;
    waited.start();
    SANE_Int length = 0;
    // Each read overwrites the same buffer. The time is checked only between reads, so one
    // blocking read can outlast the limit. Any status other than GOOD, EOF included, ends the
    // loop.
    while (waited.elapsed() < DrainLimitMs
        && sane_read(handle, reinterpret_cast<SANE_Byte*>(buffer.data()), SANE_Int(buffer.size()), &length)
            == SANE_STATUS_GOOD) {
    }
}
} // namespace

QString TSaneSession::Scan(const TScanRequest& request, const std::atomic<bool>& cancel, const PageSink& page,
    const std::function<void(int)>& progress)
{
    QString error;
    // If Open fails, its message is returned.
    if (Open(request.device, &error))
        error = ScanOpenDevice(request, cancel, page, progress);
    // Each acquisition starts from the device's defaults: what one set
    // (a source, a test picture) does not carry over to the next.
    Close();
    return error;
}

QString TSaneSession::ScanOpenDevice(const TScanRequest& request, const std::atomic<bool>& cancel,
    const PageSink& page, const std::function<void(int)>& progress)
{
    QString error;
    // m_handle is kept as void*, so it is cast back here.
    auto* handle = static_cast<SANE_Handle>(m_handle);

    // Source and mode first: they change which resolutions the device
    // offers. Then the backend's own settings, then the resolution.
    TSaneOptions options(handle);
    if (!ChooseSource(options, request) || !ChooseMode(options, request))
        return options.ErrorText();
    // Each pair is applied in list order, and the first failure ends the scan with its text.
    for (const auto& [name, value] : request.deviceOptions)
        if (!options.SetFromText(name, value))
            return options.ErrorText();
    // Example: x 300 and y 600 with both options settable set x-resolution to 300 and y-resolution
    // to 600. With no y option, the plain resolution becomes 300 and y follows x.
    const bool separateY = request.yDpi != request.xDpi && options.Settable(SANE_NAME_SCAN_Y_RESOLUTION);
    const char* xName = separateY && options.Settable(SANE_NAME_SCAN_X_RESOLUTION) ? SANE_NAME_SCAN_X_RESOLUTION
                                                                                  : SANE_NAME_SCAN_RESOLUTION;
    // If the resolution is not settable, the device's own value is kept and read back below.
    if (options.Settable(xName) && !options.SetNumber(xName, request.xDpi))
        return options.ErrorText();
    if (separateY && !options.SetNumber(SANE_NAME_SCAN_Y_RESOLUTION, request.yDpi))
        return options.ErrorText();
    // What the device made of it.
    const int xDpi = ReadDpi(options, xName, request.xDpi);
    const int yDpi = separateY ? ReadDpi(options, SANE_NAME_SCAN_Y_RESOLUTION, request.yDpi) : xDpi;
    const bool feeder = IsFeederSource(options.String(SANE_NAME_SCAN_SOURCE).value_or(QString()));
    // A feeder gives at least one page even when maxPages is 0 or negative. Any other source gives
    // exactly one.
    const int maxPages = feeder ? std::max(1, request.maxPages) : 1;

    // One 64 KiB buffer serves every read and drain.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    int pages = 0;
    while (pages < maxPages && !cancel) {
        // A fresh assembler per page keeps one page's frames out of the next.
        TScanPageAssembler assembler;
        SANE_Status status = sane_start(handle);
        // No documents on the first page is an error; on a later page it ends the batch.
        if (status == SANE_STATUS_NO_DOCS && pages > 0)
            break; // the feeder is empty: the batch is complete
        if (status != SANE_STATUS_GOOD) {
            error = QStringLiteral("The scan failed: %1").arg(StatusText(status));
            break;
        }
        bool cut = false; // the page reached the picture limits
        for (;;) {
            SANE_Parameters parameters {};
            status = sane_get_parameters(handle, &parameters);
            TScanFrameKind kind {};
            if (status != SANE_STATUS_GOOD) {
                error = QStringLiteral("The scan failed: %1").arg(StatusText(status));
                break;
            }
            if (!FrameKindOf(parameters.format, &kind)) {
                error = QStringLiteral("The scanner sends pictures in a form this program cannot read");
                break;
            }
            // BeginFrame rejects depths other than 1, 8 or 16 and lines too short for their
            // pixels.
            if (!assembler.BeginFrame({ kind, parameters.depth, parameters.bytes_per_line,
                    parameters.pixels_per_line, parameters.lines })) {
                error = assembler.ErrorText();
                break;
            }
            // lines can be negative when the length is unknown; expected is then not positive and
            // no progress is reported. Progress restarts for each colour of a three-pass page.
            const qint64 expected = qint64(parameters.lines) * parameters.bytes_per_line;
            qint64 received = 0;
            while (!cancel && !cut) {
                SANE_Int length = 0;
                status = sane_read(handle, reinterpret_cast<SANE_Byte*>(buffer.data()), SANE_Int(buffer.size()), &length);
                if (status != SANE_STATUS_GOOD)
                    break;
                // AddData returns false once the frame's size limit is reached, and the excess
                // bytes are dropped.
                cut = !assembler.AddData(buffer.constData(), length);
                received += length;
                if (expected > 0 && progress)
                    progress(int(std::min<qint64>(100, received * 100 / expected)));
            }
            if (cancel || cut) {
                // Only a read still returning GOOD has data left to drain; after EOF or an error
                // there is nothing.
                if (status == SANE_STATUS_GOOD)
                    DrainPage(handle, buffer);
                break;
            }
            if (status != SANE_STATUS_EOF) {
                error = QStringLiteral("The scan failed: %1").arg(StatusText(status));
                break;
            }
            // Single-pass grey and RGB pages end after their first frame.
            if (parameters.last_frame)
                break;
            status = sane_start(handle); // the next colour of a three-pass page
            if (status != SANE_STATUS_GOOD) {
                error = QStringLiteral("The scan failed: %1").arg(StatusText(status));
                break;
            }
        }
        // A cancelled page is dropped: no picture is delivered and the returned text stays empty.
        if (!error.isEmpty() || cancel)
            break;
        if (cut)
            sane_cancel(handle);
        TDibGraphic picture = assembler.Picture();
        if (picture.IsEmpty()) {
            error = assembler.ErrorText();
            break;
        }
        if (request.conform)
            picture = ConformToImageFormat(picture, request.imageFormat);
        picture.XResolution = xDpi;
        picture.YResolution = yDpi;
        ++pages;
        // A cut page is the last one even when the sink asks for more.
        if (!page(picture, xDpi, yDpi) || cut)
            break;
    }
    // Ends the acquisition in every case, including after the last page's EOF, before Scan closes
    // the device.
    sane_cancel(handle);
    return error;
}
