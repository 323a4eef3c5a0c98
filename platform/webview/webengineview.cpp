// The one piece of the suite that links Qt WebEngine, built as a module of
// its own. The designer and the launcher load it only when a window first
// shows a web page, so the engine and its graphics stack stay out of their
// start-up.
#include <QWebEngineView>

extern "C" Q_DECL_EXPORT QWidget* MorvellMakeWebEngineView(QWidget* parent)
{
    return new QWebEngineView(parent);
}
