// Stand-in until the picture formats land: no readers/writers yet.
#include "qbsimg.h"

void TQBSImg::CreateGraphics() { }
void TQBSImg::DeleteGraphics() { }
