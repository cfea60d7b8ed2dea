/*
 * Runs a button dialog in a loop and maps the index it returns to a handler: 0 is Ok, 1 the
 * download page, anything else a close.
 */
#include "game/shell/ufm_error.h"

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Log.h"

void Tfm_error::ShowModal()
{
    const std::string text = std::string(Heading) + "\n\n" + Advice + "\n\n" + DownloadAddress;
    for (;;) {
        const int pressed = qv::ShowButtonDialog(Caption, text, {"Ok", "Download page"}, 0);
        if (pressed == 1) {
            Label3Click();
            continue;
        }
        if (pressed == 0)
            Button1Click();
        else
            FormClose();
        return;
    }
}

void Tfm_error::Button1Click() { Application().Terminate(); }
void Tfm_error::FormClose() { Application().Terminate(); }

void Tfm_error::Label3Click()
{
    // A failure is only logged; ShowModal shows the dialog again either way.
    if (!qv::OpenAddress(DownloadAddress)) qv::LogWarning(std::string("Cannot open ") + DownloadAddress);
}
