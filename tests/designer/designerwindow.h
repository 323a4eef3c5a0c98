#pragma once
// Starting the designer's main window in a test, with its settings and
// picture folder prepared.
#include "designerfixture.h"
#include "dialogs.h"
#include "mainform.h"
#include "wizardform.h"

#include <QTest>
#include <memory>

// Shows the main window and waits until its start-up road has run (it reads
// the settings and opens the show file or shows the wizard) and the window
// (or its start-up wizard) is active. Either failing fails the calling test.
inline std::unique_ptr<TDesignerWindow> StartDesigner(const QString& showFile = QString())
{
    auto form = std::make_unique<TDesignerWindow>(showFile);
    form->show();
    if (!QTest::qWaitFor([&] { return form->StartupRoadRun(); }))
        QTest::qFail("the designer's start-up road did not run", __FILE__, __LINE__);
    // The start-up wizard, when it shows, takes the activation.
    else if (!QTest::qWaitFor([&] { return form->isActiveWindow() || form->Wizard()->isActiveWindow(); }))
        QTest::qFail("the designer's window did not become active", __FILE__, __LINE__);
    return form;
}

// A folder with the pictures a.bmp, b.bmp and c.bmp (sizes differ).
inline QString MakePictureFolder(const ScratchFolder& scratch, const QString& name = QStringLiteral("pics"))
{
    const QString folder = scratch.folder(name);
    MakePicture(folder + QStringLiteral("/a.bmp"), 40, 30);
    MakePicture(folder + QStringLiteral("/b.bmp"), 400, 300);
    MakePicture(folder + QStringLiteral("/c.bmp"), 60, 60);
    return folder;
}

// Stores the settings a returning user has: a picture folder, no wizard.
inline void StoreReturningUser(const QString& pictureFolder, bool leftHand = false)
{
    TRegIniFile key = DesignerKey();
    QVERIFY(key.WriteString(QString(), QStringLiteral("Picture Directory"), pictureFolder));
    QVERIFY(key.WriteBool(QString(), QStringLiteral("Show wizard"), false));
    QVERIFY(key.WriteBool(QString(), QStringLiteral("Left hand"), leftHand));
}

// Each window test starts without settings and with boxes answered by the seam.
inline void BeginWindowTest()
{
    ClearSettingsStore();
    DialogSeam::Reset();
    DialogSeam::Enable();
}

inline void EndWindowTest()
{
    DialogSeam::Disable();
    DialogSeam::Reset();
}
