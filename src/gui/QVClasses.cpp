/*
 * Builds the shared table that maps class names, as text, to the control classes to create.
 */
#include "gui/QVControls.h"

TQVComponentClasses& ComponentClasses()
{
    // A local static is filled on the first call and only once, so a caller gets the complete
    // table whatever order other statics start in.
    static TQVComponentClasses classes = [] {
        TQVComponentClasses c;
        c.Register<TQVWindow>("TQVWindow");
        c.Register<TQVPanel>("TQVPanel");
        c.Register<TQVPicture>("TQVPicture");
        c.Register<TQVButton>("TQVButton");
        c.Register<TQVImageButton>("TQVImageButton");
        c.Register<TQVLabel>("TQVLabel");
        c.Register<TQVEdit>("TQVEdit");
        c.Register<TQVListBox>("TQVListBox");
        c.Register<TQVScrollBar>("TQVScrollBar");
        c.Register<TQVProgressBar>("TQVProgressBar");
        c.Register<TQVCheckbox>("TQVCheckbox");
        c.Register<TQVRadioButton>("TQVRadioButton");
        c.Register<TQVTable>("TQVTable");
        return c;
    }();
    return classes;
}
