// The tool windows built into morvell. Each tool adds its include and one
// line to the table: its kind and a function that makes its window. Its
// library (morvell_<tool>) is linked by launcher/CMakeLists.txt as soon as
// the tool's folder exists. A null entry leaves the task button disabled.
#include "toolset.h"
#include "cardwindow.h"
#include "capturewindow.h"
#include "ftpupload.h"
#include "stitchwindow.h"
#include "thumbwindow.h"
#include "warpwindow.h"

#include "albumwindow.h"

namespace {
struct ToolEntry {
    ToolKind Kind;
    ToolFactory Make;
};

const ToolEntry ToolTable[] = {
    { ToolKind::Album, [](ToolHost& host) -> TToolForm* { return new TAlbumWindow(&host); } },
    { ToolKind::Capture, [](ToolHost& host) -> TToolForm* { return new TCaptureWindow(&host); } },
    { ToolKind::Card, [](ToolHost& host) -> TToolForm* { return new TCardWindow(&host); } },
    { ToolKind::Thumbs, [](ToolHost& host) -> TToolForm* { return new TThumbWindow(&host); } },
    { ToolKind::Stitch, [](ToolHost& host) -> TToolForm* { return new TStitchWindow(&host); } },
    { ToolKind::Warp, [](ToolHost& host) -> TToolForm* { return new TWarpWindow(&host); } },
};

// The FTP upload window on a project (it runs modal until closed).
const UploadFactory UploadWindow = [](ToolHost&, const QString& project) { RunFtpUpload(project); };
} // namespace

ToolSet BuiltInTools()
{
    ToolSet set;
    for (const ToolEntry& entry : ToolTable)
        set.Tools[entry.Kind] = entry.Make;
    set.Upload = UploadWindow;
    return set;
}
