#pragma once
// The tool windows this launcher can make: one factory per tool. A tool
// without a factory has its task button disabled (not hidden) and is null to
// other windows that ask the tool host for it.
#include "toolhost.h"

#include <map>

class QWidget;

// Makes a tool window; the launcher wraps it in its sub-window and keeps it.
using ToolFactory = TToolForm* (*)(ToolHost& host);
// Runs the FTP upload window on a web-page project, modally, and frees it.
using UploadFactory = void (*)(ToolHost& host, const QString& projectFile);

struct ToolSet {
    std::map<ToolKind, ToolFactory> Tools;
    UploadFactory Upload = nullptr;
    ToolFactory Factory(ToolKind tool) const
    {
        const auto found = Tools.find(tool);
        return found == Tools.end() ? nullptr : found->second;
    }
};

// The tools built into this program (toolset.cpp).
ToolSet BuiltInTools();
