#pragma once
// A tool host for testing a tool window without the launcher: it makes tool
// windows from the factories a test gives, keeps one of each, and records
// what the windows asked of it.
#include "toolhost.h"

#include <QPair>
#include <functional>
#include <map>
#include <memory>

class TestToolHost : public ToolHost {
public:
    std::map<ToolKind, std::function<TToolForm*(ToolHost&)>> factories;
    std::map<ToolKind, std::unique_ptr<TToolForm>> windows;
    QList<ToolKind> opened;

    QRect frame{0, 0, 1024, 768};
    QRect client{0, 20, 1024, 748};
    int panelWidth = 65;
    QStringList arguments;
    QList<QPair<int, QString>> substitutes;
    QStringList uploads;
    QStringList previews;
    QList<qint64> designers; // the processes of the designers started

    TToolForm* OpenTool(ToolKind tool) override
    {
        opened.append(tool);
        auto found = windows.find(tool);
        if (found == windows.end()) {
            auto factory = factories.find(tool);
            if (factory == factories.end() || !factory->second)
                return nullptr;
            found = windows.emplace(tool, std::unique_ptr<TToolForm>(factory->second(*this))).first;
        }
        found->second->showNormal();
        found->second->activateWindow();
        return found->second.get();
    }
    TToolForm* FindTool(ToolKind tool) const override
    {
        auto found = windows.find(tool);
        return found == windows.end() ? nullptr : found->second.get();
    }
    QRect LauncherFrame() const override { return frame; }
    QRect LauncherClient() const override { return client; }
    int TaskPanelWidth() const override { return panelWidth; }
    void SetSubstitute(int tag, const QString& caption) override { substitutes.append({tag, caption}); }
    QStringList ProgramArguments() const override { return arguments; }
    void DesignerStarted(qint64 processId) override { designers.append(processId); }
    void UploadProject(const QString& projectFile) override { uploads.append(projectFile); }
    void PreviewPage(const QString& address) override { previews.append(address); }
};
