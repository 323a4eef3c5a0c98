// The show folder writer: the edited pictures, "rozar.opt", the companion
// files and "rozar.ord" written from the column of frames.
#include "showeditor.h"

#include <stdexcept>

void TForm4::BuildShowFolder(const QString&)
{
    throw std::runtime_error("Building a show folder is not available yet");
}

void TForm4::WritePicturesOnly(const QString&)
{
    throw std::runtime_error("Writing the pictures is not available yet");
}
