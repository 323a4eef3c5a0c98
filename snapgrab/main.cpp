#include "application.h"
#include "snapgrab1.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TForm1 form;
    form.show();
    return app.Run();
}
