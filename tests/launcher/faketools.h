#pragma once
// Tool windows standing in for the real ones in the launcher's tests: each
// has a File menu of its own, records its help command, its hand-overs and
// the order in which the launcher stops and frees the tools.
#include "launcherform.h"

#include <QMenu>
#include <QMenuBar>
#include <functional>

struct FakeToolLog {
    QStringList events; // "stop <name>", "freed <name>", "help <name>", "load <name> <file>"
    QList<ToolHost*> hosts;
    std::function<void()> onStop; // runs at each StopWork
    static FakeToolLog& Instance()
    {
        static FakeToolLog log;
        return log;
    }
};

class FakeTool : public TToolForm {
    Q_OBJECT
public:
    FakeTool(ToolHost& host, const QString& name)
        : m_name(name)
    {
        setObjectName(name);
        setWindowTitle(QStringLiteral("Morvell! ") + name);
        QMenu* file = menuBar()->addMenu(QStringLiteral("&File ") + name);
        file->setObjectName(QStringLiteral("FileMenu"));
        QAction* exit = file->addAction(QStringLiteral("E&xit"));
        exit->setObjectName(QStringLiteral("ActClose"));
        connect(exit, &QAction::triggered, this, &QWidget::close);
        menuBar()->addMenu(QStringLiteral("&Image"))->setObjectName(QStringLiteral("ImageMenu"));
        FakeToolLog::Instance().hosts.append(&host);
    }
    ~FakeTool() override { FakeToolLog::Instance().events.append(QStringLiteral("freed ") + m_name); }
    void HelpCommand() override { FakeToolLog::Instance().events.append(QStringLiteral("help ") + m_name); }
    bool LoadPicture(const QString& file) override
    {
        FakeToolLog::Instance().events.append(QStringLiteral("load %1 %2").arg(m_name, file));
        return true;
    }
    void StopWork() override
    {
        FakeToolLog::Instance().events.append(QStringLiteral("stop ") + m_name);
        if (FakeToolLog::Instance().onStop)
            FakeToolLog::Instance().onStop();
    }

private:
    QString m_name;
};

// Every tool, each window named after its kind.
inline ToolSet FakeTools()
{
    ToolSet tools;
    tools.Tools[ToolKind::Album] = [](ToolHost& host) -> TToolForm* { return new FakeTool(host, "album"); };
    tools.Tools[ToolKind::Capture] = [](ToolHost& host) -> TToolForm* { return new FakeTool(host, "capture"); };
    tools.Tools[ToolKind::Card] = [](ToolHost& host) -> TToolForm* { return new FakeTool(host, "card"); };
    tools.Tools[ToolKind::Thumbs] = [](ToolHost& host) -> TToolForm* { return new FakeTool(host, "thumbs"); };
    tools.Tools[ToolKind::Stitch] = [](ToolHost& host) -> TToolForm* { return new FakeTool(host, "stitch"); };
    tools.Tools[ToolKind::Warp] = [](ToolHost& host) -> TToolForm* { return new FakeTool(host, "warp"); };
    return tools;
}
