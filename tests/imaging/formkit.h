#pragma once
// Finding a form's components by name, and a help page to follow help to.
#include "regstore.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QWidget>

// The component of a form by its name; ends the test when it is missing.
template <typename T> T* Find(QWidget& form, const char* name)
{
    T* child = form.findChild<T*>(name);
    if (!child)
        qFatal("no %s in the form", name);
    return child;
}

// Makes the page `page` of the help file `helpFile` ("capture" for
// "capture.chm") below an install folder in root, and names that folder in
// the settings store as the imaging dialogs' install folder. Returns the page.
inline QString InstallHelpPage(const QString& root, const QString& helpFile, const QString& page)
{
    const QString folder = root + "/install/" + helpFile;
    QDir().mkpath(folder);
    QFile file(folder + "/" + page);
    file.open(QIODevice::WriteOnly);
    TRegistry registry;
    registry.OpenKey("\\Software\\quorbin\\morvell", true);
    registry.WriteString("Folder", root + "/install");
    return folder + "/" + page;
}
