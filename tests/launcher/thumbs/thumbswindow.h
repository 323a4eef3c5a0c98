#pragma once
// A thumbnail window on a test tool host, shown and activated.
#include "testtoolhost.h"
#include "thumbwindow.h"

#include <QElapsedTimer>
#include <QTest>
#include <memory>

inline std::unique_ptr<TThumbWindow> ShownThumbWindow(TestToolHost& host)
{
    auto form = std::make_unique<TThumbWindow>(&host);
    form->show();
    form->activateWindow();
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(form.get());
    // Offscreen a window may never be told it is active; the launcher's
    // activation is what the form acts on.
    form->FormActivate();
    return form;
}

// Waits until Save all or a web album is done.
inline bool WaitUntilIdle(const TThumbWindow& form)
{
    QElapsedTimer clock;
    clock.start();
    while (form.Busy() && clock.elapsed() < 60000)
        QTest::qWait(10);
    return !form.Busy();
}
