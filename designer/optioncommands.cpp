// The preferences and the about box, opened from the tool bar and the menus.
#include "mainform.h"

void TForm1::ToolFavClick() { }
void TForm1::ToolInfoClick() { }
