#include "dunmere1.h"
#include "dunmere2.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TForm2 options;
    TForm1 saver(app.arguments().mid(1), &options);
    if (!saver.Start())
        return 0;
    return app.exec();
}
