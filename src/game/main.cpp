// The entry routine: the application, the main form, and either the game's
// message loop or the dialog saying why the game cannot start.
#include "game/shell/MainFm.h"
#include "game/shell/ufm_error.h"
#include "platform/Application.h"

int main()
{
    TApplication& app = Application();
    app.Title = "Quorvale";
    TMainForm form;
    app.CreateForm(form);
    if (form.Tag == 1) {
        Tfm_error dialog;
        dialog.ShowModal();
        return 1;
    }
    if (form.ExitStatus() != 0) return form.ExitStatus();
    app.Run(form);
    return 0;
}
