#pragma once

class LayoutData;
class LooseImage;
class LooseText;

// A loose object that a command takes back or makes again returns under the id it had, when that id is
// still free, so that undoing and redoing leave the layout exactly as it was; otherwise it takes the
// layout's next free id. -1 when the layout refuses the object.
int restoreLooseText(LayoutData& layout, int id, LooseText const& text);
int restoreLooseImage(LayoutData& layout, int id, LooseImage const& image);
